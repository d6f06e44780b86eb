#include "node_event_queue.h"

#include "qorinet_api/system/src/qorinet_system_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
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
constexpr int32_t kSetClock = qorinet_api::SYS_EVENT_SET_DATE_TIME;
constexpr uint64_t kSpacingUs = NodeEventQueue::kClockSettingSpacingUs;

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

    // Moved by the consumer while posting threads read it.
    std::atomic<uint64_t> nowUs {1'000'000'000};
    NodeEventQueue queue {[this] { return nowUs.load(); }};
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

// A broadcast that configures one node after the other reaches every node: a setting for
// another one leaves the waiting setting of this one as it is.
TEST_F(NodeEventQueueTest, AnIpSettingForAnotherNodeNeitherEntersNorReplaces)
{
    queue.setOwnHardwareAddress("00:1b:2c:3d:4e:5f");
    EXPECT_FALSE(queue.post(kApplyIp, "0;10.7.0.1;255.255.0.0;02:00:00:00:00:01;"));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(queue.post(kApplyIp, "0;10.6.0.1;255.255.0.0;"));
    for (const char* foreign : {"0;10.7.0.1;255.255.0.0;02:00:00:00:00:01;", "4352;0.0.0.0;0.0.0.0;ff:ff:ff:ff:ff:ff;",
                                "0;10.7.0.1;255.255.0.0;00:1b:2c:3d:4e:5e;"})
        EXPECT_FALSE(queue.post(kApplyIp, foreign)) << foreign;
    EXPECT_EQ(queue.size(), 1u);
    std::optional<NodeEvent> waiting = queue.take();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->payload, "0;10.6.0.1;255.255.0.0;");
    queue.finish();
    // Its own hw-addr in either letter case is this node's.
    EXPECT_TRUE(queue.post(kApplyIp, "0;10.8.0.1;255.255.0.0;00:1B:2C:3D:4E:5F;"));
    EXPECT_TRUE(queue.post(kApplyIp, "0;10.9.0.1;255.255.0.0;00:1b:2c:3d:4e:5f;"));
    EXPECT_EQ(queue.take()->payload, "0;10.9.0.1;255.255.0.0;00:1b:2c:3d:4e:5f;");
}

// Clock settings: the newest waiting one counts, none is done within a second of the last one,
// and one that is not due yet lets the events behind it go.
TEST_F(NodeEventQueueTest, ClockSettingsCoalesceAndAreDoneAtMostOnceASecond)
{
    ASSERT_TRUE(queue.post(kSetClock, "100"));
    std::optional<NodeEvent> first = queue.take();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->payload, "100");
    EXPECT_EQ(first->postedUs, nowUs.load());
    int taken = 0;
    for (int i = 1; i <= 1000; ++i)
        taken += queue.post(kSetClock, std::to_string(100 + i));
    EXPECT_EQ(taken, 1000);
    const uint64_t newestPostedUs = nowUs += 300'000;
    ASSERT_TRUE(queue.post(kSetClock, "2000"));
    EXPECT_EQ(queue.size(), 1u);
    nowUs += 400'000;
    queue.finish();
    const uint64_t doneUs = nowUs;

    ASSERT_TRUE(queue.post(kRestart, {}));
    std::optional<NodeEvent> next = queue.take();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id, kRestart);
    queue.finish();
    nowUs = doneUs + kSpacingUs - 1;
    EXPECT_FALSE(queue.take());
    EXPECT_EQ(queue.size(), 1u);
    nowUs = doneUs + kSpacingUs;
    std::optional<NodeEvent> newest = queue.take();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->id, kSetClock);
    EXPECT_EQ(newest->payload, "2000");
    EXPECT_EQ(newest->postedUs, newestPostedUs);
    queue.finish();
    EXPECT_FALSE(queue.take());
}

TEST_F(NodeEventQueueTest, TakeAllEmptiesTheQueueOldestFirst)
{
    queue.post(kRestart, {});
    queue.post(kSetClock, "100");
    queue.post(kApplyIp, "0;10.0.0.1;255.0.0.0;");
    ASSERT_TRUE(queue.take());
    queue.post(kReboot, {});
    std::vector<int32_t> ids;
    for (const NodeEvent& event : queue.takeAll())
        ids.push_back(event.id);
    EXPECT_EQ(ids, (std::vector<int32_t> {kSetClock, kApplyIp, kReboot}));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(queue.takeAll().empty());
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

// Four threads that post until stopped, each round counted.
class NodeEventQueuePosters {
public:
    explicit NodeEventQueuePosters(const std::function<void(int thread, int round)>& postOnce)
    {
        for (int t = 0; t < 4; ++t) {
            threads_.emplace_back([this, postOnce, t] {
                for (int i = 0; !stop_; ++i) {
                    postOnce(t, i);
                    ++rounds_;
                }
            });
        }
    }
    ~NodeEventQueuePosters() { stop(); }
    int rounds() const { return rounds_; }
    void stop()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable())
                thread.join();
    }

private:
    std::atomic<bool> stop_ {false};
    std::atomic<int> rounds_ {0};
    std::vector<std::thread> threads_;
};

// Posting threads flood the queue while the consumer acts: on a clock that stands still the
// restart is done once, and the queue never holds more than its bound.
TEST_F(NodeEventQueueTest, FloodsFromSeveralThreadsAreDoneOnce)
{
    NodeEventQueuePosters posters([this](int t, int i) {
        queue.post(kRestart, {});
        queue.post(kApplyIp, "0;10.0.0." + std::to_string(t) + ";255.0.0.0;");
        queue.post(2000 + i % 100, {});
    });
    int restarts = 0;
    size_t largest = 0;
    // Taken beside the posters however late a loaded machine starts them.
    for (int pass = 0; pass < 20000 || posters.rounds() < 20000; ++pass) {
        largest = std::max(largest, queue.size());
        if (const std::optional<NodeEvent> event = queue.take()) {
            restarts += event->id == kRestart;
            queue.finish();
        }
    }
    posters.stop();
    for (const int32_t id : drain())
        restarts += id == kRestart;
    EXPECT_EQ(restarts, 1);
    EXPECT_LE(largest, NodeEventQueue::kCapacity);
}

// Clock settings from several threads while the consumer's clock runs: settings are done a
// second apart at least, and the one posted last is done last.
TEST_F(NodeEventQueueTest, ClockFloodsFromSeveralThreadsAreSpacedAndEndWithTheNewest)
{
    NodeEventQueuePosters posters([this](int t, int i) {
        queue.post(kSetClock, std::to_string(t * 1'000'000 + i));
        queue.post(kRestart, {});
    });
    std::vector<uint64_t> doneUs;
    std::string last;
    const auto consume = [&] {
        if (const std::optional<NodeEvent> event = queue.take()) {
            if (event->id == kSetClock) {
                doneUs.push_back(nowUs);
                last = event->payload;
            }
            queue.finish();
        }
        nowUs += 10'000;
    };
    // A loaded machine can run every round between two passes: the flood's own settings are
    // waited for as well.
    for (int pass = 0; pass < 2000 || posters.rounds() < 20000 || doneUs.size() < 2; ++pass)
        consume();
    posters.stop();
    ASSERT_TRUE(queue.post(kSetClock, "newest"));
    for (int pass = 0; pass < 1000 && queue.size() > 0; ++pass)
        consume();
    EXPECT_EQ(last, "newest");
    EXPECT_EQ(queue.size(), 0u);
    ASSERT_GE(doneUs.size(), 3u);
    for (size_t i = 1; i < doneUs.size(); ++i)
        EXPECT_GE(doneUs[i] - doneUs[i - 1], kSpacingUs) << i;
}

} // namespace node_event_queue_test
