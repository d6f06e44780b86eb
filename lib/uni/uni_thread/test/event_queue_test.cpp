#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace event_queue_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Semaphore, CountsPostsAndTimesOut)
{
    uni::Semaphore sem(2);
    EXPECT_EQ(sem.tryWait(), 0);
    EXPECT_EQ(sem.wait(), 0);
    EXPECT_EQ(sem.tryWait(), -8);

    const auto begin = Clock::now();
    EXPECT_EQ(sem.waitFor(50), -8);
    EXPECT_GE(Clock::now() - begin, 50ms);

    // A unit that is there takes precedence over a deadline that has passed.
    sem.post();
    EXPECT_EQ(sem.waitFor(0), 0);

    sem.post();
    sem.post();
    EXPECT_EQ(sem.drain(), -8);
    EXPECT_EQ(sem.tryWait(), -8);
}

TEST(Semaphore, PostWakesAWaiter)
{
    uni::Semaphore sem;
    auto waiter = std::async(std::launch::async, [&] { return sem.waitFor(10'000); });
    sem.post();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 0);
}

TEST(EventQueue, WaitOnAnEmptyQueueTimesOutAndLeavesTheArgumentsAlone)
{
    uni::EventQueue queue;
    int32_t id = 77;
    uint32_t length = 88;
    EXPECT_EQ(queue.wait(id, length, 0), -8);
    const auto begin = Clock::now();
    EXPECT_EQ(queue.wait(id, length, 50), -8);
    EXPECT_GE(Clock::now() - begin, 50ms);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(length, 88u);
    char buffer[4];
    EXPECT_EQ(queue.readData(buffer, sizeof buffer), -14);
    EXPECT_THROW(queue.complete(0), std::logic_error);
}

// Takes the next event, expecting its id and its payload of more than 4 bytes, read as 4 bytes
// and then the rest, after which nothing is left to read.
void expectReadInTwoParts(uni::EventQueue& queue, int32_t expectedId, const std::string& payload)
{
    int32_t id = 0;
    uint32_t length = 0;
    ASSERT_EQ(queue.wait(id, length, 0), 0);
    EXPECT_EQ(id, expectedId);
    EXPECT_EQ(length, payload.size());
    char buffer[100] = {};
    const auto rest = static_cast<int32_t>(payload.size() - 4);
    EXPECT_EQ(queue.readData(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), payload.substr(0, 4));
    EXPECT_EQ(queue.readData(buffer, sizeof buffer), rest);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(rest)), payload.substr(4));
    EXPECT_EQ(queue.readData(buffer, sizeof buffer), -14);
    queue.complete(0);
}

TEST(EventQueue, EventsComeInOrderWithTheirOwnPayloads)
{
    uni::EventQueue queue;
    const char first[] = "0123456789";
    const char third[] = "abcde";
    queue.post(1, first, 10);
    queue.post(2, nullptr, 0);
    queue.post(3, third, 5);

    ASSERT_NO_FATAL_FAILURE(expectReadInTwoParts(queue, 1, "0123456789"));

    int32_t id = 0;
    uint32_t length = 0;
    char buffer[100] = {};
    ASSERT_EQ(queue.wait(id, length, 0), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(queue.readData(buffer, 100), -14);
    queue.complete(0);

    ASSERT_EQ(queue.wait(id, length, -1), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(queue.readData(buffer, 2), 2);
    queue.complete(0); // the three unread bytes go with it

    queue.post(4, first, 3);
    ASSERT_EQ(queue.wait(id, length, 0), 0);
    EXPECT_EQ(queue.readData(buffer, 100), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    queue.complete(0);
    EXPECT_EQ(queue.wait(id, length, 0), -8);
}

TEST(EventQueue, SendReturnsTheConsumersResult)
{
    uni::EventQueue queue;
    queue.post(1, nullptr, 0);
    const uint8_t payload[] = {9, 8, 7};
    auto sender = std::async(std::launch::async, [&] { return queue.send(2, payload, 3); });

    int32_t id = 0;
    uint32_t length = 0;
    EXPECT_EQ(queue.wait(id, length, 10'000), 0);
    queue.complete(5); // a posted event has no one to answer
    ASSERT_EQ(queue.wait(id, length, 10'000), 1);
    EXPECT_EQ(id, 2);
    uint8_t buffer[3] = {};
    EXPECT_EQ(queue.readData(buffer, 3), 3);
    EXPECT_EQ(buffer[2], 7);
    queue.complete(42);
    ASSERT_EQ(sender.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(sender.get(), 42);
}

// A sender that gave up must not take the reply of the event it left behind, nor leave it to
// the next sender: each gets the answer to its own event.
TEST(EventQueue, ABoundedSendGivesUpAndTheLateReplyGoesToNobody)
{
    uni::EventQueue queue;
    auto late = std::async(std::launch::async, [&] { return queue.send(2, "ab", 2, 50ms); });
    ASSERT_EQ(late.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(late.get(), -8) << "nobody took the event";

    auto next = std::async(std::launch::async, [&] { return queue.send(3, nullptr, 0, 10s); });
    int32_t id = 0;
    uint32_t length = 0;
    ASSERT_EQ(queue.wait(id, length, 10'000), 1);
    EXPECT_EQ(id, 2) << "the abandoned event is still handled, in its place";
    EXPECT_EQ(length, 2u);
    queue.complete(7);
    EXPECT_EQ(next.wait_for(50ms), std::future_status::timeout) << "the reply to event 2 is not the next sender's";
    ASSERT_EQ(queue.wait(id, length, 10'000), 1);
    EXPECT_EQ(id, 3);
    queue.complete(9);
    ASSERT_EQ(next.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(next.get(), 9);
}

// While the consumer handles an event it holds the queue: a bounded sender does not wait for
// it beyond its limit, and then has queued nothing.
TEST(EventQueue, ABoundedSendDoesNotWaitForABusyConsumer)
{
    uni::EventQueue queue;
    queue.post(1, nullptr, 0);
    int32_t id = 0;
    uint32_t length = 0;
    ASSERT_EQ(queue.wait(id, length, 0), 0);
    auto sender = std::async(std::launch::async, [&] { return queue.send(2, nullptr, 0, 50ms); });
    ASSERT_EQ(sender.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(sender.get(), -8);
    queue.complete(0);
    EXPECT_EQ(queue.wait(id, length, 0), -8) << "nothing was queued";

    auto answered = std::async(std::launch::async, [&] { return queue.send(4, nullptr, 0, 10s); });
    ASSERT_EQ(queue.wait(id, length, 10'000), 1);
    queue.complete(11);
    ASSERT_EQ(answered.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(answered.get(), 11) << "a consumer that answers in time is heard";
}

TEST(EventQueue, ConcurrentSendersEachGetTheirOwnReply)
{
    uni::EventQueue queue;
    constexpr int kSenders = 4;
    constexpr int kRounds = 50;
    std::vector<std::future<bool>> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.push_back(std::async(std::launch::async, [&queue, s] {
            for (int r = 0; r < kRounds; ++r) {
                const int32_t id = s * 1000 + r;
                if (queue.send(id, &id, sizeof id) != id * 2)
                    return false;
            }
            return true;
        }));
    }
    for (int n = 0; n < kSenders * kRounds; ++n) {
        int32_t id = 0;
        uint32_t length = 0;
        ASSERT_EQ(queue.wait(id, length, 10'000), 1);
        int32_t copy = 0;
        ASSERT_EQ(queue.readData(&copy, sizeof copy), 4);
        EXPECT_EQ(copy, id);
        queue.complete(id * 2);
    }
    for (auto& s : senders)
        EXPECT_TRUE(s.get());
}

TEST(EventQueue, ManyProducersKeepTheirOwnOrder)
{
    uni::EventQueue queue;
    constexpr int kProducers = 4;
    constexpr int kEvents = 500;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kEvents; ++i) {
                std::vector<uint8_t> payload(static_cast<size_t>(i % 37), static_cast<uint8_t>(i));
                queue.post(p * kEvents + i, payload.data(), static_cast<int32_t>(payload.size()));
            }
        });
    }
    std::vector<int> next(kProducers, 0);
    for (int n = 0; n < kProducers * kEvents; ++n) {
        int32_t id = 0;
        uint32_t length = 0;
        ASSERT_EQ(queue.wait(id, length, 10'000), 0);
        const int producer = id / kEvents;
        const int index = id % kEvents;
        EXPECT_EQ(index, next[producer]++);
        EXPECT_EQ(length, static_cast<uint32_t>(index % 37));
        std::vector<uint8_t> payload(length);
        if (length > 0) {
            EXPECT_EQ(queue.readData(payload.data(), length), static_cast<int32_t>(length));
            EXPECT_EQ(payload, std::vector<uint8_t>(length, static_cast<uint8_t>(index)));
        }
        queue.complete(0);
    }
    for (auto& t : producers)
        t.join();
}

TEST(EventQueue, ClearAnswersASenderWhoseEventItDrops)
{
    uni::EventQueue queue;
    queue.post(1, "xyz", 3);
    auto sender = std::async(std::launch::async, [&] { return queue.send(2, nullptr, 0); });
    // The send may not be queued yet on the first pass.
    const auto deadline = Clock::now() + 10s;
    while (sender.wait_for(1ms) != std::future_status::ready && Clock::now() < deadline)
        queue.clear();
    ASSERT_EQ(sender.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(sender.get(), -2);
    int32_t id = 0;
    uint32_t length = 0;
    EXPECT_EQ(queue.wait(id, length, 0), -8);

    queue.post(3, "ab", 2);
    ASSERT_EQ(queue.wait(id, length, 0), 0);
    char buffer[2];
    EXPECT_EQ(queue.readData(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    queue.complete(0);
}

using Taken = std::vector<std::pair<int32_t, std::string>>;

// Every waiting event, oldest first, as id and payload.
Taken takeAll(uni::EventQueue& queue)
{
    Taken taken;
    int32_t id = 0;
    uint32_t length = 0;
    while (queue.wait(id, length, 0) >= 0) {
        std::string payload(length, '\0');
        if (length > 0) {
            EXPECT_EQ(queue.readData(payload.data(), length), static_cast<int32_t>(length));
        }
        queue.complete(0);
        taken.emplace_back(id, payload);
    }
    return taken;
}

TEST(EventQueue, ALatestEventTakesTheWaitingOnesPlaceAtTheEnd)
{
    uni::EventQueue queue;
    queue.post(1, "p1", 2);
    queue.postLatest(50, 51, "old", 3);
    queue.post(2, nullptr, 0);
    queue.postLatest(60, 60, "x", 1);
    // Another id of group 50: it stands for the group's state now, behind what came before it.
    queue.postLatest(50, 52, "newest", 6);
    queue.post(3, "p3", 2);
    EXPECT_EQ(takeAll(queue), (Taken {{1, "p1"}, {2, ""}, {60, "x"}, {52, "newest"}, {3, "p3"}}));

    // One taken is no longer waiting: the next of its group is queued anew, read in parts.
    queue.postLatest(50, 51, "0123456789", 10);
    ASSERT_NO_FATAL_FAILURE(expectReadInTwoParts(queue, 51, "0123456789"));
    queue.postLatest(50, 51, nullptr, 0);
    queue.post(4, "p4", 2);
    EXPECT_EQ(takeAll(queue), (Taken {{51, ""}, {4, "p4"}}));

    // Cleared, a group waits no more.
    queue.postLatest(50, 51, "a", 1);
    queue.clear();
    queue.postLatest(50, 52, "b", 1);
    EXPECT_EQ(takeAll(queue), (Taken {{52, "b"}}));
    EXPECT_THROW(queue.postLatest(50, 51, nullptr, 4), std::invalid_argument);
    EXPECT_TRUE(takeAll(queue).empty());
}

// A flood of one group holds one place: the event posted after it comes right behind it.
TEST(EventQueue, AFloodOfOneGroupHoldsOnePlace)
{
    uni::EventQueue queue;
    for (uint32_t n = 0; n < 200'000; ++n)
        queue.postLatest(2, 2, &n, sizeof n);
    queue.post(3, nullptr, 0);
    const uint32_t last = 199'999;
    EXPECT_EQ(takeAll(queue), (Taken {{2, std::string(reinterpret_cast<const char*>(&last), sizeof last)}, {3, ""}}));
}

// While a consumer takes, one producer floods a group and another posts plainly: every plain
// event comes in order, the group's come in the order posted with none twice, and the last one
// posted is taken.
TEST(EventQueue, ConcurrentLatestPostsNeverLoseTheNewestNorAnyPlainEvent)
{
    uni::EventQueue queue;
    constexpr uint32_t kLatest = 20'000;
    constexpr int32_t kPlain = 2'000;
    std::thread flooder([&queue] {
        for (uint32_t n = 1; n <= kLatest; ++n)
            queue.postLatest(7, 7, &n, sizeof n);
    });
    std::thread poster([&queue] {
        for (int32_t n = 0; n < kPlain; ++n)
            queue.post(100, &n, sizeof n);
    });
    uint32_t lastLatest = 0;
    int32_t nextPlain = 0;
    int idle = 0;
    while (lastLatest < kLatest || nextPlain < kPlain) {
        int32_t id = 0;
        uint32_t length = 0;
        if (queue.wait(id, length, 1000) < 0) {
            ASSERT_LT(++idle, 10) << "events lost: latest " << lastLatest << ", plain " << nextPlain;
            continue;
        }
        uint32_t value = 0;
        ASSERT_EQ(length, sizeof value);
        ASSERT_EQ(queue.readData(&value, sizeof value), 4);
        queue.complete(0);
        if (id == 7) {
            EXPECT_GT(value, lastLatest);
            lastLatest = value;
        } else {
            EXPECT_EQ(static_cast<int32_t>(value), nextPlain);
            ++nextPlain;
        }
    }
    flooder.join();
    poster.join();
    EXPECT_TRUE(takeAll(queue).empty());
}

TEST(EventQueue, RejectsAPayloadItCannotCopy)
{
    uni::EventQueue queue;
    EXPECT_THROW(queue.post(1, "abc", -1), std::invalid_argument);
    EXPECT_THROW(queue.post(1, nullptr, 4), std::invalid_argument);
    int32_t id = 0;
    uint32_t length = 0;
    EXPECT_EQ(queue.wait(id, length, 0), -8);
}

// Whether the queue's ready descriptor polls readable now.
bool readyToPoll(uni::EventQueue& queue)
{
    pollfd entry {queue.readyDescriptor(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

void takeOne(uni::EventQueue& queue)
{
    int32_t id = 0;
    uint32_t length = 0;
    ASSERT_GE(queue.wait(id, length, 0), 0);
    queue.complete(0);
}

// The descriptor follows the events that wait to be taken, whichever way they came: those queued
// before it was asked for, posts, a send, a replaced latest event, a clear.
TEST(EventQueue, TheReadyDescriptorReadsReadyWhileAnEventWaits)
{
    uni::EventQueue queue;
    queue.post(1, nullptr, 0);
    queue.post(2, nullptr, 0);
    ASSERT_GE(queue.readyDescriptor(), 0);
    EXPECT_EQ(queue.readyDescriptor(), queue.readyDescriptor()) << "one descriptor for the queue's life";
    EXPECT_TRUE(readyToPoll(queue)) << "events queued before it was made";
    takeOne(queue);
    EXPECT_TRUE(readyToPoll(queue)) << "one is still waiting";
    takeOne(queue);
    EXPECT_FALSE(readyToPoll(queue));

    queue.postLatest(9, 9, nullptr, 0);
    queue.postLatest(9, 10, nullptr, 0);
    takeOne(queue);
    EXPECT_FALSE(readyToPoll(queue)) << "the replaced event counted once";

    auto sender = std::async(std::launch::async, [&] { return queue.send(3, nullptr, 0); });
    pollfd entry {queue.readyDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 10'000), 1) << "a send wakes a poll";
    takeOne(queue);
    EXPECT_EQ(sender.get(), 0);
    EXPECT_FALSE(readyToPoll(queue));

    for (int i = 0; i < 3; ++i)
        queue.post(4, nullptr, 0);
    queue.clear();
    EXPECT_FALSE(readyToPoll(queue));
    queue.post(5, nullptr, 0);
    EXPECT_TRUE(readyToPoll(queue));
}

// The count of the ready descriptor's counter, as the kernel shows it; the maximum when it
// shows none.
uint64_t readyCount(uni::EventQueue& queue)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(queue.readyDescriptor()));
    const std::string key = "eventfd-count:";
    for (std::string line; std::getline(info, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(key.size()), nullptr, 16);
    }
    return std::numeric_limits<uint64_t>::max();
}

// A burst of events, as an approval posts a stop for every board, wakes its consumer once: only
// the first of the waiting events writes the descriptor, and the last one taken empties it.
TEST(EventQueue, TheReadyDescriptorIsWrittenOnceForEverythingThatWaits)
{
    uni::EventQueue queue;
    ASSERT_EQ(readyCount(queue), 0u);
    for (int board = 0; board < 22; ++board)
        queue.post(34, &board, sizeof board);
    EXPECT_EQ(readyCount(queue), 1u);
    for (int taken = 0; taken < 21; ++taken)
        takeOne(queue);
    EXPECT_EQ(readyCount(queue), 1u) << "one still waits";
    takeOne(queue);
    EXPECT_EQ(readyCount(queue), 0u);
    queue.post(2, nullptr, 0);
    queue.postLatest(9, 9, nullptr, 0);
    queue.postLatest(9, 10, nullptr, 0);
    EXPECT_EQ(readyCount(queue), 1u) << "a waiting queue is not written again";
    queue.clear();
    EXPECT_EQ(readyCount(queue), 0u);
}

// Producers post while the consumer waits on the descriptor and takes everything each wake: the
// descriptor is written only when the queue was empty, so a wake lost between a drain and a post
// would leave events waiting behind a poll that never returns.
TEST(EventQueue, ConcurrentPostsAndDrainsLoseNoWake)
{
    uni::EventQueue queue;
    constexpr int kProducers = 4;
    constexpr int kEvents = 2000;
    const int descriptor = queue.readyDescriptor();
    std::atomic<int> posted {0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, &posted, p] {
            for (int i = 0; i < kEvents; ++i) {
                queue.post(p, &i, sizeof i);
                ++posted;
                // Bursts and gaps, so that the consumer drains the queue empty between some posts.
                if (i % (p + 2) == 0)
                    std::this_thread::yield();
            }
        });
    }
    std::vector<int> next(kProducers, 0);
    int taken = 0;
    while (taken < kProducers * kEvents) {
        pollfd entry {descriptor, POLLIN, 0};
        ASSERT_EQ(::poll(&entry, 1, 10'000), 1)
            << "no wake with " << posted.load() - taken << " events posted and not taken";
        int32_t id = 0;
        uint32_t length = 0;
        while (queue.wait(id, length, 0) >= 0) {
            int index = -1;
            EXPECT_EQ(queue.readData(&index, sizeof index), 4);
            queue.complete(0);
            EXPECT_EQ(index, next[static_cast<size_t>(id)]++) << "producer " << id;
            ++taken;
        }
    }
    for (auto& t : producers)
        t.join();
    EXPECT_FALSE(readyToPoll(queue)) << "readable with nothing waiting";
    EXPECT_EQ(readyCount(queue), 0u);
}

} // namespace event_queue_test
