/*
 * Checks the two kinds of uni::Buffer: ManagedBuffer, which holds a block of its own between
 * allocate and release, and UnmanagedBuffer, which describes memory of the caller. The shared
 * index checks run through base class pointers, so both kinds must meet the same expectations.
 */
#include "uni/api_support/buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace buffer_test {

// Passes only for std::out_of_range with this exact text; another exception type leaves the
// function and fails the test. A missing exception is recorded without ending the test.
void expectOutOfRange(const std::function<void()>& call)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "index out of range");
    }
}

TEST(ManagedBuffer, AllocateOnlyOnceUntilReleased)
{
    uni::ManagedBuffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);

    ASSERT_EQ(buffer.allocate(16), 16u);
    ASSERT_EQ(buffer.size(), 16u);
    for (uint64_t i = 0; i < 16; ++i)
        EXPECT_EQ(buffer.at(i), 0) << i;
    buffer.at(3) = 0x5A;

    // A refused allocation returns 0 and leaves the held block, its size and its contents alone.
    EXPECT_EQ(buffer.allocate(32), 0u);
    EXPECT_EQ(buffer.size(), 16u);
    EXPECT_EQ(buffer.at(3), 0x5A);

    buffer.release();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
    buffer.release(); // nothing to free

    // The new block must read as zeros, including index 3, where the released one held 0x5A.
    ASSERT_EQ(buffer.allocate(8), 8u);
    for (uint64_t i = 0; i < 8; ++i)
        EXPECT_EQ(buffer.at(i), 0) << i;
}

TEST(ManagedBuffer, ZeroLengthBlockCountsAsHeld)
{
    uni::ManagedBuffer buffer;
    // This 0 is the size obtained, while the 0 of the next call is a refusal, so the return value
    // alone can't tell them apart.
    EXPECT_EQ(buffer.allocate(0), 0u);
    EXPECT_EQ(buffer.allocate(4), 0u);
    EXPECT_EQ(buffer.size(), 0u);
    buffer.release();
    EXPECT_EQ(buffer.allocate(4), 4u);
}

TEST(ManagedBuffer, IsNotCopyable)
{
    static_assert(!std::is_copy_constructible_v<uni::ManagedBuffer>);
    static_assert(!std::is_copy_assignable_v<uni::ManagedBuffer>);
}

TEST(Buffer, IndexChecksAndZero)
{
    uni::ManagedBuffer managed;
    managed.allocate(4);
    uint8_t block[4] = {1, 2, 3, 4};
    uni::UnmanagedBuffer borrowed(block, sizeof block);

    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (uni::Buffer* buffer : {static_cast<uni::Buffer*>(&managed), static_cast<uni::Buffer*>(&borrowed)}) {
        // Selects the const overloads, which need the same checks.
        const uni::Buffer& readOnly = *buffer;
        EXPECT_EQ(buffer->ptrAt(3), buffer->data() + 3);
        EXPECT_EQ(&readOnly.at(3), readOnly.bytes() + 3);
        EXPECT_EQ(buffer->get(), static_cast<void*>(buffer->bytes()));
        expectOutOfRange([&] { buffer->at(4); });
        expectOutOfRange([&] { readOnly.ptrAt(4); });
        // The largest index would slip past a check that adds 1 to it, because the sum wraps to 0.
        expectOutOfRange([&] { readOnly.at(UINT64_MAX); });
    }

    EXPECT_EQ(borrowed.data(), block);
    // Writes through to block, as the buffer has no copy of its own.
    borrowed.at(0) = 9;
    EXPECT_EQ(block[0], 9);
    borrowed.zero();
    for (uint8_t b : block)
        EXPECT_EQ(b, 0);

    // a copy describes the same memory
    uni::UnmanagedBuffer copy(borrowed);
    EXPECT_EQ(copy.data(), block);
    EXPECT_EQ(copy.size(), 4u);
}

TEST(Buffer, EmptyBuffersRaiseForEveryIndex)
{
    uni::ManagedBuffer managed;
    uni::UnmanagedBuffer borrowed;
    for (uni::Buffer* buffer : {static_cast<uni::Buffer*>(&managed), static_cast<uni::Buffer*>(&borrowed)}) {
        // With size 0 even the first index is out of range.
        expectOutOfRange([&] { buffer->at(0); });
        expectOutOfRange([&] { buffer->ptrAt(0); });
        buffer->zero(); // nothing to clear
    }
}

} // namespace buffer_test
