/*
 * Checks when DmaBuffer allocates, keeps or releases memory, and what its description then says.
 * Own and external memory are tested apart, because resize and release act only on the former.
 * Sizes are given in elements of 4 bytes, so the expected byte counts are count x blocks x 4.
 */
#include "qorin_api/low_level_api/buffers/dma_buffer.h"

#include "testing/forked_child_mappings.h"

#include <gtest/gtest.h>

#include <array>

namespace dma_buffer_test {

TEST(DmaBuffer, ResizeAllocatesOnlyForANewGeometry)
{
    DmaBuffer buffer;
    EXPECT_FALSE(buffer.isAllocated());
    buffer.resize(256, 4);
    ASSERT_TRUE(buffer.isAllocated());
    EXPECT_EQ(buffer.byteSize(), 4096u);
    // 256 x 4 = 1024 elements, which makes 4096 bytes; pointer arithmetic counts elements.
    EXPECT_EQ(buffer.end(), buffer.data() + 1024);
    uint32_t* first = buffer.data();
    first[1023] = 7; // every element is usable

    // Same geometry: pointer and contents stay.
    buffer.resize(256, 4);
    EXPECT_EQ(buffer.data(), first);
    EXPECT_EQ(buffer.data()[1023], 7u);

    // One changed factor is enough for new memory: 512 x 4 = 2048 elements, the last at index
    // 2047.
    buffer.resize(512, 4);
    ASSERT_TRUE(buffer.isAllocated());
    EXPECT_EQ(buffer.byteSize(), 8192u);
    EXPECT_EQ(buffer.count(), 512u);
    EXPECT_EQ(buffer.blocks(), 4u);
    buffer.data()[2047] = 1;
}

TEST(DmaBuffer, DescriptionIsWhatTheDriverGets)
{
    DmaBuffer buffer;
    buffer.resize(8, 1024);
    const DmaMemoryDescription& description = buffer.description();
    EXPECT_EQ(description.memory, buffer.data());
    EXPECT_EQ(description.count, 8u);
    EXPECT_EQ(description.blocks, 1024u);
}

TEST(DmaBuffer, ExternalMemoryIsNeverResizedNorReleased)
{
    std::array<uint32_t, 16> outside {};
    {
        DmaBuffer buffer;
        buffer.useExternal(outside.data(), 8, 2);
        buffer.resize(512, 4);
        EXPECT_EQ(buffer.data(), outside.data());
        // The refused geometry is not stored either, so count still describes the outside array.
        EXPECT_EQ(buffer.count(), 8u);
        buffer.release();
        EXPECT_EQ(buffer.data(), outside.data());
    } // the destructor must not free the array either (ASan would report it)
    DmaBuffer buffer;
    buffer.useExternal(nullptr, 0, 0);
    buffer.resize(2, 2); // no memory to keep: own memory now, released by the destructor
    EXPECT_TRUE(buffer.isAllocated());
}

TEST(DmaBuffer, ByteSizeIsComputedIn64Bits)
{
    DmaBuffer buffer;
    // The null pointer allows a huge geometry without memory: 0x40000000 x 4 x 4 = 17179869184,
    // which 32 bits would cut to 0.
    buffer.useExternal(nullptr, 0x40000000, 4);
    EXPECT_EQ(buffer.byteSize(), 17179869184u);
}

TEST(DmaBuffer, ReleaseAndClearEmptyTheRecord)
{
    DmaBuffer buffer;
    buffer.resize(4, 4);
    buffer.release();
    EXPECT_FALSE(buffer.isAllocated());
    // Release keeps the geometry, yet the next resize to the same 4 x 4 allocates, because there
    // is no memory any more.
    EXPECT_EQ(buffer.count(), 4u);
    buffer.resize(4, 4);
    buffer.clear(); // releases before it forgets (LeakSanitizer would report otherwise)
    EXPECT_FALSE(buffer.isAllocated());
    EXPECT_EQ(buffer.byteSize(), 0u);
}

TEST(DmaBuffer, OwnMemoryIsLeftOutOfForkedChildrenExternalMemoryIsNot)
{
    DmaBuffer own;
    own.resize(1024, 4);
    ASSERT_TRUE(own.isAllocated());
    EXPECT_EQ(qn_testing::mappedInForkedChild(own.data()), false);
    // end() is one past the last element, hence the step back.
    EXPECT_EQ(qn_testing::mappedInForkedChild(own.end() - 1), false);
    std::array<uint32_t, 16> outside {};
    DmaBuffer external;
    external.useExternal(outside.data(), 8, 2);
    // An ordinary array is inherited by the child, which also shows that the check can answer
    // true.
    EXPECT_EQ(qn_testing::mappedInForkedChild(external.data()), true);
}

} // namespace dma_buffer_test
