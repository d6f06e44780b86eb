/*
 * Takes AcqBuffer through allocation, release and renewed allocation. The sizes asked for differ,
 * so the pointer and size() together tell kept memory from new memory. A forked child is used to
 * show that the memory is not mapped there.
 */
#include "qorin_api/low_level_api/buffers/acq_buffer.h"

#include "testing/forked_child_mappings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>

namespace acq_buffer_test {

TEST(AcqBuffer, SecondAllocateKeepsTheFirstMemoryUntilReleased)
{
    AcqBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    void* first = buffer.allocate(4096);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)), 0u);
    // The answer is not null although only 4096 bytes were reserved, so a caller that needs the
    // new size must release first or read size().
    EXPECT_EQ(buffer.allocate(8192), first);
    EXPECT_EQ(buffer.size(), 4096u);

    buffer.freeIfSizeDiffers(4096);
    EXPECT_EQ(buffer.data(), first);
    // 8192 differs from the 4096 held, so the memory goes; the equal size above left it alone.
    buffer.freeIfSizeDiffers(8192);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);

    ASSERT_NE(buffer.allocate(8192), nullptr);
    EXPECT_EQ(buffer.size(), 8192u);
    static_cast<char*>(buffer.data())[8191] = 1; // the whole size is usable
}

TEST(AcqBuffer, ResetClearsTheGeometryFreeKeepsIt)
{
    AcqBuffer buffer;
    buffer.setBlockCount(2000);
    buffer.setBlockSize(1000);
    ASSERT_NE(buffer.allocate(64), nullptr);
    buffer.free();
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.getBlockCount(), 2000u);
    EXPECT_EQ(buffer.getBlockSize(), 1000u);

    // Gives reset some memory to release as well as a geometry to clear.
    ASSERT_NE(buffer.allocate(64), nullptr);
    buffer.reset();
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.getBlockCount(), 0u);
    EXPECT_EQ(buffer.getBlockSize(), 0u);
}

// The board and the library keep writing it: a fork copies none of it.
TEST(AcqBuffer, ItsMemoryIsLeftOutOfForkedChildren)
{
    AcqBuffer buffer;
    auto* memory = static_cast<uint8_t*>(buffer.allocate(3 * 4096));
    ASSERT_NE(memory, nullptr);
    memory[0] = 1;
    EXPECT_EQ(qn_testing::mappedInForkedChild(memory), false);
    // The last byte is checked too, so the exclusion covers more than the first page.
    EXPECT_EQ(qn_testing::mappedInForkedChild(memory + buffer.size() - 1), false);
    EXPECT_EQ(memory[0], 1);
}

} // namespace acq_buffer_test
