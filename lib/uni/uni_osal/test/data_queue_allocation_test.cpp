#include "uni/uni_osal/data_queue.h"

#include "testing/allocation_failure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace data_queue_allocation_test {

// Takes everything and lets the test wait until a total has arrived.
class CountingConsumer : public uni::IfDataQueueConsumer {
public:
    bool isReady() override { return true; }
    int32_t write(const uint8_t*, uint32_t length) override
    {
        {
            std::lock_guard lock(mutex_);
            bytes_ += length;
        }
        arrived_.notify_all();
        return static_cast<int32_t>(length);
    }
    bool isWritable() override { return true; }
    bool writeTimedOut() override { return false; }

    bool awaitBytes(uint64_t total)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return bytes_ >= total; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    uint64_t bytes_ = 0;
};

// Once the queue's segments have gone round once, pushing never allocates again: a segment
// that has been written comes back for the next pushes.
TEST(DataQueue, ASteadyStreamAllocatesNothing)
{
    uni::DataQueue queue;
    CountingConsumer consumer;
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    const std::vector<uint8_t> small(4096, 1);
    const std::vector<uint8_t> large(300000, 2);
    uint64_t sent = 0;
    const auto pushOneUnit = [&](const std::vector<uint8_t>& data) {
        EXPECT_EQ(queue.push(data), static_cast<int32_t>(data.size()));
        sent += data.size();
        // The unit is written before the next push, so every push starts a unit of its own.
        return consumer.awaitBytes(sent);
    };
    // Over the end of the first segment and into the second.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(pushOneUnit(large));

    qn_testing::AllocationFailure anyAllocation(1);
    bool delivered = true;
    for (int i = 0; i < 100 && delivered; ++i)
        delivered = pushOneUnit(i % 2 == 0 ? small : large);
    const bool allocated = anyAllocation.happened();
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(allocated);
}

} // namespace data_queue_allocation_test
