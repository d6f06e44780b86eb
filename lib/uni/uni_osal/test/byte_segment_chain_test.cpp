#include "uni/uni_osal/byte_segment_chain.h"

#include "testing/forked_child_mappings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace byte_segment_chain_test {

using uni::ByteSegmentChain;
constexpr uint32_t kSegment = ByteSegmentChain::kSegmentBytes;

// The byte at a stream position: every position can be checked on its own.
uint8_t patternAt(uint64_t position)
{
    return static_cast<uint8_t>((position * 131) ^ (position >> 11));
}

std::vector<uint8_t> pattern(uint64_t from, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = patternAt(from + i);
    return bytes;
}

void appendPattern(ByteSegmentChain& chain, size_t count)
{
    const auto bytes = pattern(chain.writeEnd(), count);
    chain.append(bytes.data(), bytes.size());
}

// Reads up to end; every run lies within one segment and is checked against the pattern.
uint64_t readAndCheck(ByteSegmentChain& chain, uint64_t end)
{
    uint64_t read = 0;
    for (;;) {
        const auto run = chain.readable(end);
        if (run.length == 0)
            return read;
        const uint64_t at = chain.readPosition();
        EXPECT_LE(at % kSegment + run.length, kSegment) << "a run never crosses a segment";
        EXPECT_EQ(std::vector<uint8_t>(run.data, run.data + run.length), pattern(at, run.length)) << "at " << at;
        chain.advanceRead(run.length);
        read += run.length;
    }
}

TEST(ByteSegmentChain, TheReaderReadsWhatIsWrittenWhileTheWriterGoesOnBehindIt)
{
    ByteSegmentChain chain;
    appendPattern(chain, kSegment + kSegment / 2);
    const uint64_t published = chain.writeEnd();
    // A block half appended: its header is in, its payload not yet. The reader takes what was
    // published before it.
    appendPattern(chain, 12);
    EXPECT_EQ(readAndCheck(chain, published - 100), published - 100);
    appendPattern(chain, 3 * kSegment);
    EXPECT_EQ(readAndCheck(chain, published), 100u);
    const uint64_t end = chain.writeEnd();
    chain.recycleBehind();
    EXPECT_EQ(readAndCheck(chain, end), end - published);
    EXPECT_EQ(readAndCheck(chain, end), 0u) << "nothing beyond the end asked for";
}

TEST(ByteSegmentChain, PeekReadsAcrossASegmentEndAndOnlyWhatIsHeld)
{
    ByteSegmentChain chain;
    appendPattern(chain, 2 * kSegment + 10);
    uint8_t header[12];
    ASSERT_TRUE(chain.peek(kSegment - 5, header, sizeof header));
    EXPECT_EQ(std::vector<uint8_t>(header, header + 12), pattern(kSegment - 5, 12));
    ASSERT_TRUE(chain.peek(2 * kSegment - 1, header, 11));
    EXPECT_EQ(std::vector<uint8_t>(header, header + 11), pattern(2 * kSegment - 1, 11));

    readAndCheck(chain, kSegment + 1);
    chain.recycleBehind();
    EXPECT_FALSE(chain.peek(kSegment - 5, header, sizeof header)) << "the first segment went back";
    EXPECT_TRUE(chain.peek(kSegment, header, sizeof header));
}

TEST(ByteSegmentChain, ASkipToAWriteMarkDropsWhatLiesBeforeIt)
{
    ByteSegmentChain chain;
    appendPattern(chain, 1000);
    readAndCheck(chain, 400);
    appendPattern(chain, 2 * kSegment);
    // Everything not read yet is dropped; what follows the mark is read whole.
    const ByteSegmentChain::Mark mark = chain.writeMark();
    EXPECT_EQ(mark.position, chain.writeEnd());
    appendPattern(chain, kSegment + 77);
    chain.skipTo(mark);
    EXPECT_EQ(chain.readPosition(), mark.position);
    EXPECT_EQ(readAndCheck(chain, chain.writeEnd()), kSegment + 77u);

    // At a mark on a full segment's end, reading goes on in the next one.
    ByteSegmentChain full;
    appendPattern(full, kSegment);
    const ByteSegmentChain::Mark atEnd = full.writeMark();
    appendPattern(full, 50);
    full.skipTo(atEnd);
    EXPECT_EQ(readAndCheck(full, full.writeEnd()), 50u);
}

TEST(ByteSegmentChain, ClearLeavesAnEmptyChainThatStartsAgainAtZero)
{
    ByteSegmentChain chain;
    appendPattern(chain, 3 * kSegment + 5);
    readAndCheck(chain, kSegment * 2);
    chain.clear();
    EXPECT_EQ(chain.writeEnd(), 0u);
    EXPECT_EQ(chain.readPosition(), 0u);
    appendPattern(chain, kSegment + 3);
    EXPECT_EQ(readAndCheck(chain, chain.writeEnd()), kSegment + 3u);
}

// Every segment is counted from its mapping to its release: those read and given back stay for
// the writer until released beyond what is kept, and a clear leaves one.
TEST(ByteSegmentChain, HeldBytesCountEverySegmentUntilItIsReleased)
{
    ByteSegmentChain chain;
    EXPECT_EQ(chain.heldBytes(), kSegment);
    appendPattern(chain, 6 * kSegment + 1);
    EXPECT_EQ(chain.heldBytes(), 7u * kSegment);
    readAndCheck(chain, chain.writeEnd());
    chain.recycleBehind();
    EXPECT_EQ(chain.heldBytes(), 7u * kSegment) << "given back, not released";
    chain.releaseSpare(2);
    EXPECT_EQ(chain.heldBytes(), 3u * kSegment) << "the segment being read and the two kept";
    // The kept ones come back to the writer before any new one is mapped.
    appendPattern(chain, 2 * kSegment);
    EXPECT_EQ(chain.heldBytes(), 3u * kSegment);
    chain.releaseSpare(0);
    chain.clear();
    EXPECT_EQ(chain.heldBytes(), kSegment);
}

// The queue keeps writing its segments: a fork copies none of them.
TEST(ByteSegmentChain, ASegmentIsLeftOutOfForkedChildren)
{
    ByteSegmentChain chain;
    appendPattern(chain, kSegment + 1);
    const auto first = chain.readable(chain.writeEnd());
    ASSERT_EQ(first.length, kSegment);
    EXPECT_EQ(qn_testing::mappedInForkedChild(first.data), false);
    EXPECT_EQ(qn_testing::mappedInForkedChild(first.data + first.length - 1), false);
    EXPECT_EQ(readAndCheck(chain, chain.writeEnd()), kSegment + 1) << "this process keeps them as they were";
}

// A writer thread appends blocks of every size and publishes each end only once the block is
// whole; the reader, on its own thread, checks every byte it reads and gives back what it
// has passed.
TEST(ByteSegmentChainThreads, TheReaderSeesOnlyWholePublishedBytes)
{
    ByteSegmentChain chain;
    std::atomic<uint64_t> published {0};
    std::atomic<bool> done {false};
    constexpr uint64_t kTotal = 24ull << 20;
    std::thread writer([&] {
        std::mt19937 random(7);
        std::vector<uint8_t> block;
        while (chain.writeEnd() < kTotal) {
            const size_t size = 1 + random() % (kSegment / 3);
            block = pattern(chain.writeEnd(), size);
            chain.reserve(size);
            chain.append(block.data(), size / 2);
            chain.append(block.data() + size / 2, size - size / 2);
            published.store(chain.writeEnd(), std::memory_order_release);
        }
        done = true;
    });
    uint64_t read = 0;
    uint64_t mismatches = 0;
    for (;;) {
        const bool last = done.load();
        const uint64_t end = published.load(std::memory_order_acquire);
        const auto run = chain.readable(end);
        if (run.length == 0) {
            if (last)
                break;
            chain.recycleBehind();
            std::this_thread::yield();
            continue;
        }
        for (uint32_t i = 0; i < run.length; ++i)
            mismatches += run.data[i] != patternAt(read + i) ? 1 : 0;
        chain.advanceRead(run.length);
        read += run.length;
    }
    writer.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GE(read, kTotal);
    EXPECT_EQ(read, chain.writeEnd());
}

} // namespace byte_segment_chain_test
