/*
 * Checks that uni::ByteFifo hands bytes back in the order they were pushed while keeping them in a
 * list of chunks. Data goes in by push and leaves either by a copying pop or in place, by looking
 * at front and then popping with a null destination. The fixed cases follow chunk count and chunk
 * size at exact fill levels, and a random run compares the queue with a std::deque. The last case
 * makes allocations fail in the middle of a push and expects the earlier contents untouched.
 */
#include "uni/byte_fifo.h"

#include "testing/allocation_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <new>
#include <numeric>
#include <random>
#include <span>
#include <vector>

namespace byte_fifo_test {

// The values count up from first and wrap after 255, so byte 256 of bytes(300) is 0 again. A
// byte's value therefore tells its position modulo 256.
std::vector<uint8_t> bytes(size_t n, uint8_t first = 0)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST(ByteFifo, ChunksFillUpBeforeANewOneIsMade)
{
    uni::ByteFifo fifo;
    const auto data = bytes(200);
    fifo.push(100, data.data());
    EXPECT_EQ(fifo.chunkCount(), 1u);
    EXPECT_EQ(fifo.chunkSize(), 128u);
    // 28 bytes fill the first chunk of 128 and the other 72 open a second one, which leaves 56
    // free.
    fifo.push(100, data.data() + 100);
    EXPECT_EQ(fifo.chunkCount(), 2u);
    EXPECT_EQ(fifo.chunkSize(), 128u);
    EXPECT_EQ(fifo.size(), 200u);

    std::vector<uint8_t> out(150);
    // Takes the 128 bytes of the first chunk, which is then released, and 22 of the 72 in the
    // second.
    fifo.pop(150, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(data.begin(), data.begin() + 150));
    EXPECT_EQ(fifo.chunkCount(), 1u);
    EXPECT_EQ(fifo.size(), 50u);

    // Asking for more than is stored delivers what is there; the read-out chunk stays.
    std::vector<uint8_t> rest(100, 0xEE);
    // The 0xEE filler shows where pop stopped writing: 50 bytes arrive and rest[50] keeps its
    // filler.
    fifo.pop(100, rest.data());
    EXPECT_EQ(std::vector<uint8_t>(rest.begin(), rest.begin() + 50), std::vector<uint8_t>(data.begin() + 150, data.end()));
    EXPECT_EQ(rest[50], 0xEE);
    EXPECT_EQ(fifo.size(), 0u);
    EXPECT_EQ(fifo.chunkCount(), 1u);

    // Its 56 free bytes are used before another chunk is made.
    fifo.push(56, data.data());
    EXPECT_EQ(fifo.chunkCount(), 1u);
    std::vector<uint8_t> again(56);
    // This time the chunk has been both filled and read to its end, so it goes away.
    fifo.pop(56, again.data());
    EXPECT_EQ(again, std::vector<uint8_t>(data.begin(), data.begin() + 56));
    EXPECT_EQ(fifo.chunkCount(), 0u);
}

TEST(ByteFifo, ChunkSizeDoublesForLargePushesUntilClear)
{
    uni::ByteFifo fifo;
    const auto data = bytes(1100);
    // Doubling from 128 runs through 256 and 512 and stops at 1024, the first size that holds the
    // 1000 bytes.
    fifo.push(1000, data.data());
    EXPECT_EQ(fifo.chunkSize(), 1024u);
    EXPECT_EQ(fifo.chunkCount(), 1u);
    fifo.push(100, data.data() + 1000); // 24 fit, the rest goes to a new chunk of the grown size
    EXPECT_EQ(fifo.chunkCount(), 2u);
    EXPECT_EQ(fifo.chunkSize(), 1024u);

    std::vector<uint8_t> out(1100);
    fifo.pop(1100, out.data());
    EXPECT_EQ(out, data);

    // Reading everything out does not shrink the chunk size; clear brings back the initial 128 and
    // drops the chunk left with free room.
    fifo.clear();
    EXPECT_EQ(fifo.chunkSize(), 128u);
    EXPECT_EQ(fifo.chunkCount(), 0u);
    EXPECT_EQ(fifo.size(), 0u);
}

TEST(ByteFifo, PopWithoutDestinationDiscards)
{
    uni::ByteFifo fifo;
    const auto data = bytes(300);
    fifo.push(300, data.data());
    fifo.pop(130, nullptr);
    EXPECT_EQ(fifo.size(), 170u);
    uint8_t next = 0;
    // The value equals the index here, so reading 130 proves that exactly the bytes 0 to 129 were
    // discarded.
    fifo.pop(1, &next);
    EXPECT_EQ(next, 130);
}

TEST(ByteFifo, BehavesAsAQueueUnderRandomUseReadInPlaceOrCopied)
{
    // The fixed seed makes a failing step number reproducible.
    std::mt19937 random(1234);
    uni::ByteFifo fifo;
    std::deque<uint8_t> model;
    uint8_t counter = 0;
    for (int step = 0; step < 3000; ++step) {
        const unsigned operation = random() % 3;
        if (operation == 0) {
            // The length can be 0, so empty pushes are part of the run.
            std::vector<uint8_t> chunk(random() % 700);
            for (auto& b : chunk)
                b = counter++;
            fifo.push(static_cast<uint32_t>(chunk.size()), chunk.data());
            model.insert(model.end(), chunk.begin(), chunk.end());
        } else if (operation == 1) {
            // Taken in place, as a writer takes what the connection has room for.
            const std::span<const uint8_t> oldest = fifo.front();
            // front may be empty only when nothing is stored. A read-out chunk that is kept for
            // its free room must not hide bytes that follow it.
            ASSERT_EQ(oldest.empty(), model.empty()) << "step " << step;
            ASSERT_TRUE(std::equal(oldest.begin(), oldest.end(), model.begin())) << "step " << step;
            // The + 1 lets the whole span be taken, which is the case that moves front on to the
            // next chunk.
            const auto taken = static_cast<uint32_t>(oldest.empty() ? 0 : random() % (oldest.size() + 1));
            fifo.pop(taken, nullptr);
            model.erase(model.begin(), model.begin() + taken);
        } else {
            const uint32_t n = random() % 900;
            std::vector<uint8_t> out(n);
            // n may exceed what is stored; just the first expected bytes of out are then compared
            // and erased from the model.
            const uint32_t expected = std::min<uint32_t>(n, static_cast<uint32_t>(model.size()));
            fifo.pop(n, out.data());
            ASSERT_TRUE(std::equal(out.begin(), out.begin() + expected, model.begin())) << "step " << step;
            model.erase(model.begin(), model.begin() + expected);
        }
        ASSERT_EQ(fifo.size(), model.size());
    }
}

// Whichever allocation fails (the list entry or the chunk's storage), nothing of the push is
// stored and the chunk size stays.
TEST(ByteFifo, APushThatCannotGetMemoryChangesNothing)
{
    // With 1 even the smallest request is refused, while 512 lets the small list entry through and
    // hits the storage of the new chunk.
    for (const size_t refusedFrom : {size_t{1}, size_t{512}}) {
        uni::ByteFifo fifo;
        const auto first = bytes(100);
        fifo.push(100, first.data());
        // Built before the failure is armed, because the vector needs memory of its own.
        const auto big = bytes(1000, 7);
        {
            qn_testing::AllocationFailure failure(refusedFrom);
            EXPECT_THROW(fifo.push(1000, big.data()), std::bad_alloc) << refusedFrom;
            EXPECT_TRUE(failure.happened());
        }
        EXPECT_EQ(fifo.size(), 100u) << refusedFrom;
        EXPECT_EQ(fifo.chunkSize(), 128u) << refusedFrom;
        EXPECT_EQ(fifo.chunkCount(), 1u) << refusedFrom;

        // The three bytes fit into the 28 still free in the first chunk. Had the refused push left
        // some of its bytes there, they would be read before "xyz".
        fifo.push(3, "xyz");
        std::vector<uint8_t> out(103);
        fifo.pop(103, out.data());
        EXPECT_TRUE(std::equal(first.begin(), first.end(), out.begin())) << refusedFrom;
        EXPECT_EQ(std::string(out.begin() + 100, out.end()), "xyz") << refusedFrom;
    }
}

} // namespace byte_fifo_test
