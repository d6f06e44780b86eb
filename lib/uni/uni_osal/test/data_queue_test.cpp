#include "uni/uni_osal/data_queue.h"

#include "uni/uni_thread/test/log_trigger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

namespace data_queue_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Level = uni::log::UniLogSeverityLevel;

constexpr const char* kQueueChannel = "DATA_QUEUE";

std::vector<uint8_t> block(size_t n, uint8_t first)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Records what it is handed; the test can hold it inside write, make it fail or make it
// unwritable.
class FakeConsumer : public uni::IfDataQueueConsumer {
public:
    bool ready = true;

    bool isReady() override { return ready; }

    int32_t write(const uint8_t* data, uint32_t length) override
    {
        std::unique_lock lock(mutex_);
        ++writes_;
        offered_.push_back(length);
        inWrite_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, 10s, [this] { return !held_; });
        inWrite_ = false;
        if (unwritable_) {
            timedOut_ = true;
            return -10;
        }
        if (failures_ > 0) {
            --failures_;
            return -1;
        }
        const uint32_t n = std::min(length, maxPerWrite_);
        received_.insert(received_.end(), data, data + n);
        changed_.notify_all();
        return static_cast<int32_t>(n);
    }

    bool isWritable() override
    {
        std::unique_lock lock(mutex_);
        ++writableAsks_;
        changed_.notify_all();
        // Like a socket consumer: waits a little for writability itself.
        changed_.wait_for(lock, 5ms, [this] { return !unwritable_; });
        timedOut_ = unwritable_;
        return !unwritable_;
    }

    bool writeTimedOut() override
    {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }

    void hold() { set([this] { held_ = true; }); }
    void release() { set([this] { held_ = false; }); }
    void setUnwritable(bool value) { set([&] { unwritable_ = value; }); }
    void failNext(int count) { set([&] { failures_ = count; }); }
    void limitWrites(uint32_t bytes) { set([&] { maxPerWrite_ = bytes; }); }

    bool awaitInWrite() { return await([this] { return inWrite_; }); }
    bool awaitBytes(size_t n) { return await([&] { return received_.size() >= n; }); }
    bool awaitWritableAsked() { return await([this] { return writableAsks_ > 0; }); }

    std::vector<uint8_t> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<uint32_t> offered() const
    {
        std::lock_guard lock(mutex_);
        return offered_;
    }
    int writes() const
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    template <class F>
    void set(F change)
    {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    template <class P>
    bool await(P predicate)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, predicate);
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint8_t> received_;
    std::vector<uint32_t> offered_;
    int writes_ = 0;
    int writableAsks_ = 0;
    int failures_ = 0;
    uint32_t maxPerWrite_ = UINT32_MAX;
    bool held_ = false;
    bool inWrite_ = false;
    bool unwritable_ = false;
    bool timedOut_ = false;
};

TEST(DataQueue, RefusesWhatItCannotServe)
{
    qn_testing::CapturingLogBackend log;
    uni::DataQueue queue;
    log.clear();
    queue.stopQueue(); // never started: nothing to do
    EXPECT_TRUE(log.records().empty());

    EXPECT_EQ(queue.push(block(10, 0)), -2);
    EXPECT_EQ(queue.startQueue(nullptr), -4);
    FakeConsumer notReady;
    notReady.ready = false;
    EXPECT_EQ(queue.startQueue(&notReady), -2);
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(queue.fillSize(), 0u);
}

TEST(DataQueue, StartLogsTheMoveToTheWaitingState)
{
    qn_testing::CapturingLogBackend log;
    uni::DataQueue queue;
    FakeConsumer consumer;
    log.clear();
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    EXPECT_TRUE(queue.isRunning());

    std::vector<qn_testing::CapturingLogBackend::Record> records;
    for (const auto& r : log.records()) {
        if (r.channel == kQueueChannel)
            records.push_back(r);
    }
    const auto change = std::find_if(records.begin(), records.end(), [](const auto& r) {
        return r.message == "changeState from DQNopState to DQWaitingState";
    });
    ASSERT_NE(change, records.end());
    ASSERT_NE(change, records.begin());
    EXPECT_EQ(change->level, Level::DEBUG);
    EXPECT_EQ((change - 1)->message, "waitingState");
    EXPECT_EQ((change - 1)->level, Level::TRACE);
    EXPECT_EQ(log.count("UNI_THREAD", "Starting thread 'Data_Queue'..."), 1u);

    queue.stopQueue();
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(log.messages(kQueueChannel).back(), "waitingState"); // the states are reset last
    EXPECT_EQ(log.count(kQueueChannel, "changeState from DQWaitingState to DQNopState"), 1u);
}

TEST(DataQueue, ConsumerGetsTheBlockInOrderInPartsItChooses)
{
    uni::DataQueue queue;
    FakeConsumer consumer;
    consumer.limitWrites(100);
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    const auto data = block(1000, 7);
    EXPECT_EQ(queue.push(data), 1000);
    ASSERT_TRUE(consumer.awaitBytes(1000));
    EXPECT_EQ(consumer.received(), data);
    EXPECT_EQ(consumer.writes(), 10);
    EXPECT_THAT(consumer.offered(), testing::ElementsAre(1000, 900, 800, 700, 600, 500, 400, 300, 200, 100));
}

TEST(DataQueue, TheLastBlockBeforeAPauseIsNotLeftBehind)
{
    uni::DataQueue queue;
    FakeConsumer consumer;
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    const auto a = block(1000, 0), b = block(500, 1), c = block(300, 2);
    consumer.hold();
    ASSERT_EQ(queue.push(a), 1000);
    ASSERT_TRUE(consumer.awaitInWrite()); // a has been taken
    ASSERT_EQ(queue.push(b), 500);        // onto the empty send side
    ASSERT_EQ(queue.push(c), 300);        // stays on the fill side, behind b
    EXPECT_EQ(queue.fillSize(), 300u);
    consumer.release();
    // No further push or flush: the queue thread takes c once b has gone.
    ASSERT_TRUE(consumer.awaitBytes(1800));
    EXPECT_EQ(consumer.received(), joined({a, b, c}));
    EXPECT_EQ(queue.fillSize(), 0u);
}

TEST(DataQueue, FlushReturnsOnceTheSendSideHasDrained)
{
    uni::DataQueue queue;
    EXPECT_EQ(queue.flush(), 0);
    FakeConsumer consumer;
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    EXPECT_EQ(queue.flush(), 0);

    consumer.hold();
    queue.push(block(100, 0));
    ASSERT_TRUE(consumer.awaitInWrite());
    queue.push(block(100, 1));
    queue.push(block(100, 2));
    auto flushed = std::async(std::launch::async, [&] { return queue.flush(); });
    consumer.release();
    ASSERT_EQ(flushed.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(flushed.get(), 0);
    ASSERT_TRUE(consumer.awaitBytes(300));
}

TEST(DataQueue, FailedWritesOfferTheSameBytesAgain)
{
    uni::DataQueue queue;
    FakeConsumer consumer;
    consumer.failNext(3);
    consumer.limitWrites(64);
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    const auto data = block(200, 50);
    queue.push(data);
    ASSERT_TRUE(consumer.awaitBytes(200));
    EXPECT_EQ(consumer.received(), data);
    EXPECT_THAT(consumer.offered(), testing::ElementsAre(200, 200, 200, 200, 136, 72, 8));
    EXPECT_FALSE(queue.isBlocking());
}

TEST(DataQueue, BlockedConsumerIsWaitedForThenWithoutLimit)
{
    qn_test::TriggeringLogBackend log;
    qn_test::WaitFlag& blocked = log.on("changeState from DQTransferringState to DQBlockingState");
    qn_test::WaitFlag& timedOut = log.on("changeState from DQBlockingState to DQBockingTimeoutReachedState");
    qn_test::WaitFlag& resumed = log.on("changeState from DQBockingTimeoutReachedState to DQTransferringState");
    uni::DataQueue queue;
    // Long enough that a slow test thread still finds the queue blocking; shortened below.
    queue.setBlockingTimeout(60000);
    FakeConsumer consumer;
    consumer.setUnwritable(true);
    ASSERT_EQ(queue.startQueue(&consumer), 0);

    // Taken before the push: the time to the time-out is then at least the blocking time,
    // however late this thread runs.
    const auto pushedAt = Clock::now();
    const auto data = block(100, 0);
    queue.push(data);
    ASSERT_TRUE(blocked.waitFor());
    ASSERT_TRUE(consumer.awaitWritableAsked());
    EXPECT_TRUE(queue.isBlocking());
    // The limit counts from entering the blocking state, also when it changes meanwhile.
    queue.setBlockingTimeout(300);
    EXPECT_EQ(queue.blockingTimeout(), 300u);
    ASSERT_TRUE(timedOut.waitFor());
    EXPECT_GE(Clock::now() - pushedAt, 300ms);
    // The state change is logged just before it takes effect.
    const auto leaveBy = Clock::now() + 10s;
    while (queue.isBlocking() && Clock::now() < leaveBy)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(queue.isBlocking());

    // Producers may go on pushing meanwhile.
    const auto more = block(50, 100);
    queue.push(more);
    consumer.setUnwritable(false);
    ASSERT_TRUE(resumed.waitFor());
    ASSERT_TRUE(consumer.awaitBytes(150));
    EXPECT_EQ(consumer.received(), joined({data, more}));
}

TEST(DataQueue, StopAndResetDropTheBytesNotYetTaken)
{
    qn_test::TriggeringLogBackend log;
    uni::DataQueue queue;
    FakeConsumer first;
    ASSERT_EQ(queue.startQueue(&first), 0);
    first.hold();
    const auto a = block(100, 0);
    queue.push(a);
    ASSERT_TRUE(first.awaitInWrite());
    queue.push(block(100, 1));
    queue.push(block(100, 2));
    queue.reset();
    EXPECT_EQ(queue.fillSize(), 0u);
    qn_test::WaitFlag& idle = log.on("changeState from DQTransferringState to DQWaitingState");
    first.release();
    ASSERT_TRUE(idle.waitFor());
    EXPECT_EQ(first.received(), a); // taken before the reset, so it still went out

    // Stopped while the consumer cannot take anything: the bytes go with the stop.
    first.setUnwritable(true);
    queue.push(block(100, 3));
    ASSERT_TRUE(first.awaitWritableAsked());
    queue.push(block(100, 4));
    queue.stopQueue();
    EXPECT_EQ(queue.push(block(1, 0)), -2);

    FakeConsumer second;
    ASSERT_EQ(queue.startQueue(&second), 0);
    EXPECT_EQ(queue.fillSize(), 0u);
    const auto fresh = block(10, 9);
    queue.push(fresh);
    ASSERT_TRUE(second.awaitBytes(10));
    queue.stopQueue();
    EXPECT_EQ(second.received(), fresh);
    EXPECT_EQ(first.received(), a);
}

// An idle queue's thread waits for bytes in steps of 100 ms; a stop ends it without waiting
// out the step, so that a server that ends a session is free again at once.
TEST(DataQueue, AnIdleQueueStopsAtOnce)
{
    constexpr int kCycles = 40;
    uni::DataQueue queue;
    FakeConsumer consumer;
    const auto start = Clock::now();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ASSERT_EQ(queue.startQueue(&consumer), 0);
        queue.stopQueue();
    }
    const auto took = Clock::now() - start;
    // Each stop waiting out the step: 4 s.
    EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms for "
                        << kCycles << " starts and stops";
}

TEST(DataQueue, StreamArrivesExactlyUnderLoad)
{
    uni::DataQueue queue;
    FakeConsumer consumer;
    consumer.limitWrites(7000);
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    std::mt19937 random(99);
    std::vector<uint8_t> sent;
    for (int i = 0; i < 2000; ++i) {
        auto next = block(1 + random() % 5000, static_cast<uint8_t>(i));
        sent.insert(sent.end(), next.begin(), next.end());
        ASSERT_EQ(queue.push(next), static_cast<int32_t>(next.size()));
        if (i % 300 == 0)
            consumer.failNext(2);
    }
    ASSERT_TRUE(consumer.awaitBytes(sent.size()));
    EXPECT_TRUE(consumer.received() == sent);
}

// Whether the queue's storage comes down to at most bytes within 10 s: the queue thread gives
// it back once a wait step has passed without a push after the consumer took the last byte.
bool holdsAtMost(const uni::DataQueue& queue, size_t bytes)
{
    const auto deadline = Clock::now() + 10s;
    while (queue.heldBytes() > bytes && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return queue.heldBytes() <= bytes;
}

// A burst the consumer could not take yet is held until the consumer has taken it; then the
// queue keeps its reserve beside the segment it reads in, and a stop leaves that one segment.
TEST(DataQueue, ItsStorageComesBackOnceDrainedAndWhenStopped)
{
    constexpr size_t kSegment = uni::ByteSegmentChain::kSegmentBytes;
    const size_t drained = (uni::DataQueue::kDrainedReserveSegments + 1) * kSegment;
    uni::DataQueue queue;
    FakeConsumer consumer;
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    const auto part = block(kSegment / 4 + 3, 7);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        consumer.hold();
        ASSERT_EQ(queue.push(part), static_cast<int32_t>(part.size()));
        ASSERT_TRUE(consumer.awaitInWrite());
        for (int i = 1; i < 64; ++i)
            queue.push(part);
        EXPECT_GE(queue.heldBytes(), 16 * kSegment);
        consumer.release();
        ASSERT_TRUE(consumer.awaitBytes((round + 1) * 64 * part.size()));
        EXPECT_TRUE(holdsAtMost(queue, drained)) << queue.heldBytes();
    }
    queue.stopQueue();
    EXPECT_EQ(queue.heldBytes(), kSegment);
}

// Puts a four-byte count of the unit's bytes behind every unit it hands over.
class FramingState : public uni::DQTransferringState {
public:
    uint32_t fetchTrailer(uni::DataQueue& queue, uni::ByteStorage& trailer) override
    {
        const auto n = static_cast<uint32_t>(queue.unitEnd() - queue.unitStart());
        const auto* bytes = reinterpret_cast<const uint8_t*>(&n);
        trailer.assign(bytes, bytes + sizeof n);
        return sizeof n;
    }
};

class FramingQueue : public uni::DataQueue {
public:
    FramingQueue() { replaceTransferringState(std::make_unique<FramingState>()); }
};

TEST(DataQueue, ADerivedTransferringStateFramesTheBytes)
{
    FramingQueue queue;
    FakeConsumer consumer;
    ASSERT_EQ(queue.startQueue(&consumer), 0);
    const auto data = block(3u << 20, 3); // across several of the queue's segments
    queue.push(data);
    ASSERT_TRUE(consumer.awaitBytes(data.size() + 4));
    const auto received = consumer.received();
    ASSERT_EQ(received.size(), data.size() + 4);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), received.begin()));
    uint32_t length = 0;
    std::memcpy(&length, received.data() + data.size(), 4);
    EXPECT_EQ(length, data.size());
}

} // namespace data_queue_test
