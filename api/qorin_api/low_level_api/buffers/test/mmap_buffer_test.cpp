/*
 * Checks MMAPBuffer against a memory file whose bytes the test writes through the descriptor, as
 * the driver would. The view may grow and be emptied, but its start stays the same as long as the
 * buffer lives. Descriptors that cannot be mapped have to give no buffer.
 */
#include "qorin_api/low_level_api/buffers/mmap_buffer.h"

#include "testing/forked_child_mappings.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace mmap_buffer_test {

constexpr uint32_t kMappedLength = 1048576;

// A memory file stands in for the board's device node and its driver buffer.
class MMAPBufferOverMemfd : public ::testing::Test {
protected:
    MMAPBufferOverMemfd()
    {
        fd = memfd_create("driver_buffer", MFD_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, kMappedLength), 0);
        // Written before the mapping exists, so the test can look for these bytes through the
        // view.
        EXPECT_EQ(pwrite(fd, "driver", 6, 0), 6);
    }
    ~MMAPBufferOverMemfd() override { close(fd); }

    int fd = -1;
};

TEST_F(MMAPBufferOverMemfd, ViewGrowsUpToTheMappedLength)
{
    std::shared_ptr<MMAPBuffer> buffer = MMAPBuffer::map(fd, kMappedLength);
    ASSERT_NE(buffer, nullptr);
    void* start = buffer->data();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(std::memcmp(start, "driver", 6), 0); // the driver's data, not a copy
    // The whole length is mapped already, but the view starts empty until allocate gives it a
    // size.
    EXPECT_EQ(buffer->size(), 0u);

    EXPECT_EQ(buffer->allocate(kMappedLength), start);
    EXPECT_EQ(buffer->size(), kMappedLength);
    EXPECT_EQ(buffer->allocate(kMappedLength + 1), nullptr);
    // The refused request leaves the earlier size in place.
    EXPECT_EQ(buffer->size(), kMappedLength);
    EXPECT_EQ(buffer->data(), start);

    // Written after mapping, so only a shared mapping is sure to show it.
    EXPECT_EQ(pwrite(fd, "later", 5, 100), 5);
    EXPECT_EQ(std::memcmp(static_cast<char*>(start) + 100, "later", 5), 0); // shared with the writer
    EXPECT_EQ(qn_testing::mappedInForkedChild(start), false) << "a fork copies nothing of it";
}

TEST_F(MMAPBufferOverMemfd, FreeIfSizeDiffersEmptiesTheViewWhateverTheSize)
{
    std::shared_ptr<MMAPBuffer> buffer = MMAPBuffer::map(fd, kMappedLength);
    ASSERT_NE(buffer, nullptr);
    void* start = buffer->data();
    // 4096 is the very size allocated below, and even then the view is emptied, unlike an
    // AcqBuffer.
    for (const uint32_t size : {0u, 4096u, kMappedLength}) {
        ASSERT_NE(buffer->allocate(4096), nullptr);
        buffer->freeIfSizeDiffers(size);
        EXPECT_EQ(buffer->size(), 0u) << size;
        // The pointer stays non-null at size 0, so it does not tell whether the view is empty.
        EXPECT_EQ(buffer->data(), start);
    }
    buffer->setBlockCount(3);
    buffer->setBlockSize(4);
    buffer->reset();
    EXPECT_EQ(buffer->getBlockCount(), 0u);
    EXPECT_EQ(buffer->getBlockSize(), 0u);
    EXPECT_EQ(buffer->data(), start); // still mapped
}

TEST(MMAPBuffer, RefusedMappingGivesNoBuffer)
{
    EXPECT_EQ(MMAPBuffer::map(-1, kMappedLength), nullptr);
    // A pipe gives a valid descriptor that cannot be mapped, a different failure from -1.
    int pipeFds[2] = {};
    ASSERT_EQ(pipe(pipeFds), 0);
    EXPECT_EQ(MMAPBuffer::map(pipeFds[0], 4096), nullptr);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

} // namespace mmap_buffer_test
