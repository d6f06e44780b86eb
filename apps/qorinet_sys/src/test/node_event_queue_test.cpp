#include "node_event_queue.h"

#include "qorinet_api/system/src/qorinet_system_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace node_event_queue_test {

using qorinet_sys::NodeEvent;
using qorinet_sys::NodeEventQueue;

constexpr int32_t kRestart = qorinet_api::SYS_EVENT_RESTART_SERVER;
constexpr int32_t kReboot = qorinet_api::SYS_EVENT_REBOOT;
constexpr int32_t kApplyIp = qorinet_api::SYS_EVENT_APPLY_IP;
constexpr int32_t kClientClosed = qorinet_api::SYS_EVENT_CLIENT_CLOSED;

class NodeEventQueueTest : public ::testing::Test {
protected:
    // The ids of the events taken until none is left, each finished at once.
    std::vector<int32_t> drain()
    {
        std::vector<int32_t> ids;
        while (const std::optional<NodeEvent> event = queue.take()) {
            ids.push_back(event->id);
            queue.finish();
        }
        return ids;
    }

    uint64_t nowUs = 1'000'000'000;
    NodeEventQueue queue {[this] { return nowUs; }};
};

TEST_F(NodeEventQueueTest, RestartsAndRebootsAskedAgainWhileOneWaitsAreOne)
{
    for (const int32_t id : {kRestart, kReboot}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(queue.post(id, {}));
        int taken = 0;
        for (int i = 0; i < 1000; ++i)
            taken += queue.post(id, i % 2 ? "" : "anything");
        EXPECT_EQ(taken, 0);
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(drain(), std::vector<int32_t> {id});
    }
}

// The quiet spell counts from the end of the restart: one that takes long is not followed by
// the requests that came while it ran.
TEST_F(NodeEventQueueTest, ARestartIsNotRepeatedWhileItRunsNorSoonAfter)
{
    for (const int32_t id : {kRestart, kReboot}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(queue.post(id, {}));
        ASSERT_TRUE(queue.take());
        nowUs += 20'000'000;
        EXPECT_FALSE(queue.post(id, {}));
        queue.finish();
        const uint64_t doneUs = nowUs;
        for (const uint64_t afterUs : {uint64_t {0}, uint64_t {1}, NodeEventQueue::kRepeatQuietUs - 1}) {
            nowUs = doneUs + afterUs;
            EXPECT_FALSE(queue.post(id, {})) << afterUs << " us after";
        }
        nowUs = doneUs + NodeEventQueue::kRepeatQuietUs;
        EXPECT_TRUE(queue.post(id, {}));
        EXPECT_EQ(drain(), std::vector<int32_t> {id});
    }
}

TEST_F(NodeEventQueueTest, ARestartJustDoneDoesNotHoldBackAReboot)
{
    ASSERT_TRUE(queue.post(kRestart, {}));
    ASSERT_EQ(drain(), std::vector<int32_t> {kRestart});
    EXPECT_TRUE(queue.post(kReboot, {}));
    EXPECT_FALSE(queue.post(kRestart, {}));
    EXPECT_EQ(drain(), std::vector<int32_t> {kReboot});
}

TEST_F(NodeEventQueueTest, ANewerIpSettingTakesThePlaceOfTheWaitingOne)
{
    EXPECT_TRUE(queue.post(kApplyIp, "0;10.0.0.1;255.0.0.0;"));
    EXPECT_TRUE(queue.post(kRestart, {}));
    EXPECT_TRUE(queue.post(kApplyIp, "0;10.0.0.2;255.0.0.0;"));
    EXPECT_TRUE(queue.post(kApplyIp, "4352;0.0.0.0;0.0.0.0;"));
    EXPECT_EQ(queue.size(), 2u);
    std::optional<NodeEvent> first = queue.take();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, kApplyIp);
    EXPECT_EQ(first->payload, "4352;0.0.0.0;0.0.0.0;");
    // One that comes while the first is applied is applied after it.
    EXPECT_TRUE(queue.post(kApplyIp, "0;10.0.0.3;255.0.0.0;"));
    queue.finish();
    EXPECT_EQ(queue.take()->id, kRestart);
    queue.finish();
    EXPECT_EQ(queue.take()->payload, "0;10.0.0.3;255.0.0.0;");
    queue.finish();
    EXPECT_FALSE(queue.take());
}

TEST_F(NodeEventQueueTest, EventsNotActedOnAreKeptOnceForEachPayload)
{
    for (int i = 0; i < 100; ++i)
        queue.post(kClientClosed, {});
    EXPECT_TRUE(queue.post(kClientClosed, "other"));
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(drain(), (std::vector<int32_t> {kClientClosed, kClientClosed}));
    // Taken, one is queued again: only a restart or reboot is quieted.
    EXPECT_TRUE(queue.post(kClientClosed, {}));
}

TEST_F(NodeEventQueueTest, AFullQueueTakesNothingMore)
{
    for (size_t i = 0; i < NodeEventQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.post(1000 + static_cast<int32_t>(i), {})) << i;
    for (const int32_t id : {kRestart, kReboot, kApplyIp, 5000})
        EXPECT_FALSE(queue.post(id, "0;10.0.0.1;255.0.0.0;")) << id;
    EXPECT_EQ(queue.size(), NodeEventQueue::kCapacity);
    ASSERT_TRUE(queue.take());
    queue.finish();
    EXPECT_TRUE(queue.post(kRestart, {}));
    EXPECT_FALSE(queue.post(kApplyIp, "0;10.0.0.1;255.0.0.0;"));
    EXPECT_EQ(queue.size(), NodeEventQueue::kCapacity);
}

// Posting threads flood the queue while the consumer acts: on a clock that stands still the
// restart is done once, and the queue never holds more than its bound.
TEST_F(NodeEventQueueTest, FloodsFromSeveralThreadsAreDoneOnce)
{
    std::atomic<bool> stop {false};
    std::atomic<int> rounds {0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                queue.post(kRestart, {});
                queue.post(kApplyIp, "0;10.0.0." + std::to_string(t) + ";255.0.0.0;");
                queue.post(2000 + i % 100, {});
                ++rounds;
            }
        });
    }
    int restarts = 0;
    size_t largest = 0;
    // Taken beside the posters however late a loaded machine starts them.
    for (int pass = 0; pass < 20000 || rounds < 20000; ++pass) {
        largest = std::max(largest, queue.size());
        if (const std::optional<NodeEvent> event = queue.take()) {
            restarts += event->id == kRestart;
            queue.finish();
        }
    }
    stop = true;
    for (std::thread& poster : posters)
        poster.join();
    for (const int32_t id : drain())
        restarts += id == kRestart;
    EXPECT_EQ(restarts, 1);
    EXPECT_LE(largest, NodeEventQueue::kCapacity);
}

} // namespace node_event_queue_test
