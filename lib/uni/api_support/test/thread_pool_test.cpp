#include "uni/api_support/thread_pool.h"

#include "testing/capturing_log_backend.h"

#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace thread_pool_test {

using namespace std::chrono_literals;
using uni::thread::ThreadPool;

// Bounds every wait of a test so that a fault fails it instead of hanging the suite.
constexpr auto kPatience = 10s;

std::string currentThreadName()
{
    char name[16] = {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    return name;
}

// Posts n tasks that wait for each other, so each runs on its own worker; answers the names
// of those workers.
std::set<std::string> meetWorkers(ThreadPool& pool, int n)
{
    std::mutex mutex;
    std::condition_variable allThere;
    int arrived = 0;
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) {
        pool.post([&] {
            std::unique_lock lock(mutex);
            names.insert(currentThreadName());
            ++arrived;
            allThere.notify_all();
            allThere.wait_for(lock, kPatience, [&] { return arrived >= n; });
        });
    }
    pool.waitIdle();
    EXPECT_EQ(arrived, n);
    return names;
}

std::set<std::string> indexedNames(const std::string& base, int n)
{
    std::set<std::string> names;
    for (int i = 0; i < n; ++i)
        names.insert(base + "-" + std::to_string(i));
    return names;
}

void postSlowTasks(ThreadPool& pool, int n, std::atomic<int>& done)
{
    for (int i = 0; i < n; ++i)
        pool.post([&done] {
            std::this_thread::sleep_for(5ms);
            ++done;
        });
}

TEST(ThreadPool, WithoutWorkersTasksAreIgnored)
{
    ThreadPool pool("idle");
    EXPECT_FALSE(pool.isRunning());
    EXPECT_EQ(pool.threadCount(), 0u);
    std::atomic<int> runs{0};
    pool.post([&] { ++runs; });
    EXPECT_EQ(pool.pendingCount(), 0);
    pool.waitIdle();
    EXPECT_EQ(runs, 0);
}

TEST(ThreadPool, SameCountKeepsTheWorkers)
{
    ThreadPool pool("same");
    EXPECT_TRUE(pool.setThreadCount(3));
    EXPECT_TRUE(pool.isRunning());
    std::atomic<int> done{0};
    postSlowTasks(pool, 6, done);
    // nothing to drain or join: the call does not wait for the queued tasks
    EXPECT_TRUE(pool.setThreadCount(3));
    EXPECT_EQ(pool.threadCount(), 3u);
    EXPECT_EQ(meetWorkers(pool, 3), indexedNames("same", 3));
    EXPECT_EQ(done, 6);
}

TEST(ThreadPool, ResizingDrainsTheQueueAndStartsNamedWorkers)
{
    ThreadPool pool(3, "boards");
    EXPECT_EQ(meetWorkers(pool, 3), indexedNames("boards", 3));
    std::atomic<int> done{0};
    postSlowTasks(pool, 10, done);
    EXPECT_TRUE(pool.setThreadCount(5));
    EXPECT_EQ(done, 10);
    EXPECT_EQ(pool.threadCount(), 5u);
    EXPECT_EQ(meetWorkers(pool, 5), indexedNames("boards", 5));
}

TEST(ThreadPool, ZeroWorkersRunsTheQueueThenIgnoresTasks)
{
    ThreadPool pool(2, "stop");
    std::atomic<int> done{0};
    postSlowTasks(pool, 6, done);
    EXPECT_TRUE(pool.setThreadCount(0));
    EXPECT_EQ(done, 6);
    EXPECT_FALSE(pool.isRunning());
    postSlowTasks(pool, 1, done);
    EXPECT_EQ(pool.pendingCount(), 0);
    pool.waitIdle();
    EXPECT_EQ(done, 6);

    // and it can run again
    pool.setThreadCount(1);
    postSlowTasks(pool, 1, done);
    pool.waitIdle();
    EXPECT_EQ(done, 7);
}

// A post that races a resize to zero either runs before the workers end or is ignored; none
// is left queued where no worker will run it (waitIdle would then never return).
TEST(ThreadPool, PostsRacingAResizeToZeroAreRunOrIgnored)
{
    ThreadPool pool("race");
    std::atomic<int> ran{0};
    for (int round = 0; round < 200; ++round) {
        pool.setThreadCount(2);
        std::atomic<bool> posting{true};
        std::atomic<int> posted{0};
        std::thread poster([&] {
            while (posting) {
                pool.post([&] { ++ran; });
                ++posted;
            }
        });
        while (posted < 10)
            std::this_thread::yield();
        pool.setThreadCount(0);
        const int32_t leftOver = pool.pendingCount();
        posting = false;
        poster.join();
        ASSERT_EQ(leftOver, 0) << "round " << round;
        ASSERT_EQ(pool.pendingCount(), 0) << "round " << round;
    }
    pool.waitIdle();
    EXPECT_GT(ran, 0);
}

TEST(ThreadPool, DestructionRunsEveryQueuedTask)
{
    std::atomic<int> done{0};
    {
        ThreadPool pool(2, "gone");
        postSlowTasks(pool, 8, done);
    }
    EXPECT_EQ(done, 8);
}

TEST(ThreadPool, OneWorkerRunsTasksInPostingOrder)
{
    ThreadPool pool(1, "serial");
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i)
        pool.post([&, i] {
            overlapped = overlapped || ++running > 1;
            order.push_back(i);
            --running;
        });
    pool.waitIdle();
    EXPECT_FALSE(overlapped);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(order, expected);
}

int boardInit(std::atomic<int>* calls, int board, bool simulated)
{
    *calls += board + (simulated ? 100 : 0);
    return -1;
}

TEST(ThreadPool, ResultsAreDiscardedAndEachTaskCountsDownOnce)
{
    ThreadPool pool(2, "results");
    std::atomic<int> calls{0};
    pool.post(std::bind(&boardInit, &calls, 3, true));
    pool.post([] { std::this_thread::sleep_for(20ms); });
    pool.post([] { return std::string("ignored"); });
    EXPECT_GE(pool.pendingCount(), 0);
    pool.waitIdle();
    EXPECT_EQ(pool.pendingCount(), 0);
    EXPECT_EQ(calls, 103);
}

TEST(ThreadPool, DefaultNameNamesTheWorkers)
{
    ThreadPool pool(2, nullptr);
    const std::string base = "uniThreadPool<" + std::to_string(reinterpret_cast<uintptr_t>(&pool)) + ">";
    // longer than the system keeps: both workers get the first 15 characters
    EXPECT_EQ(meetWorkers(pool, 2), std::set<std::string>{(base + "-0").substr(0, 15)});
}

TEST(ThreadPool, TasksPostedByTasksAreQueuedAndAwaited)
{
    ThreadPool pool(1, "nested");
    std::atomic<bool> outerReturned{false};
    std::atomic<int> innerRuns{0};
    std::atomic<int> innerBeforeOuterReturned{0};
    pool.post([&] {
        for (int i = 0; i < 10; ++i)
            pool.post([&] {
                innerBeforeOuterReturned += outerReturned ? 0 : 1;
                ++innerRuns;
            });
        outerReturned = true;
    });
    pool.waitIdle();
    EXPECT_EQ(innerRuns, 10);
    EXPECT_EQ(innerBeforeOuterReturned, 0); // never run inline on the posting worker
}

TEST(ThreadPool, PostingFromManyThreads)
{
    ThreadPool pool(3, "many");
    std::atomic<int> done{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                pool.post([&] { ++done; });
        });
    for (auto& poster : posters)
        poster.join();
    pool.waitIdle();
    EXPECT_EQ(done, 1000);
    EXPECT_EQ(pool.pendingCount(), 0);
}

TEST(ThreadPool, EveryWaiterWakesWhenTheLastTaskEnds)
{
    ThreadPool pool(1, "waiters");
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    pool.post([opened] { opened.wait_for(kPatience); });
    auto first = std::async(std::launch::async, [&] { pool.waitIdle(); });
    auto second = std::async(std::launch::async, [&] { pool.waitIdle(); });
    std::this_thread::sleep_for(50ms); // let both block
    gate.set_value();
    for (auto* waiter : {&first, &second}) {
        if (waiter->wait_for(kPatience) == std::future_status::ready)
            continue;
        ADD_FAILURE() << "a waiter slept past the last task";
        while (waiter->wait_for(10ms) != std::future_status::ready)
            pool.post([] {});
    }
}

TEST(ThreadPool, ThrowingTasksAreLoggedAndCountedDown)
{
    qn_testing::CapturingLogBackend log;
    ThreadPool pool(2, "throwing");
    pool.post([] { throw std::runtime_error("board 3 failed"); });
    pool.post([] { throw 42; });
    pool.waitIdle();
    EXPECT_EQ(pool.pendingCount(), 0);
    EXPECT_EQ(log.count("UNI_THREAD", "Thread pool 'throwing': task exception board 3 failed"), 1u);
    EXPECT_EQ(log.count("UNI_THREAD", "Thread pool 'throwing': task unknown exception"), 1u);

    // the workers survived
    EXPECT_EQ(meetWorkers(pool, 2), indexedNames("throwing", 2));
}

TEST(ThreadPool, CancelPendingSkipsQueuedTasksAndRestarts)
{
    ThreadPool pool(2, "cancel");
    std::atomic<int> started{0};
    std::atomic<bool> politeReturned{false};
    std::atomic<bool> sleeperInterrupted{false};
    // one task notices the interruption request itself, the other is interrupted in a wait
    pool.post([&] {
        ++started;
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (!boost::this_thread::interruption_requested() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        politeReturned = boost::this_thread::interruption_requested();
    });
    pool.post([&] {
        ++started;
        try {
            boost::this_thread::sleep_for(boost::chrono::seconds(10));
        } catch (const boost::thread_interrupted&) {
            sleeperInterrupted = true;
            throw;
        }
    });
    while (started < 2)
        std::this_thread::sleep_for(1ms);

    std::atomic<int> queuedRuns{0};
    for (int i = 0; i < 5; ++i)
        pool.post([&] { ++queuedRuns; });
    pool.cancelPending();

    EXPECT_TRUE(politeReturned);
    EXPECT_TRUE(sleeperInterrupted);
    EXPECT_EQ(queuedRuns, 0);
    EXPECT_EQ(pool.pendingCount(), 0);
    EXPECT_EQ(pool.threadCount(), 2u);
    EXPECT_EQ(meetWorkers(pool, 2), indexedNames("cancel", 2));

    // tasks after the cancel run again, and no interruption request lingers in the new workers
    std::atomic<bool> interruptedLater{false};
    pool.post([&] { interruptedLater = boost::this_thread::interruption_requested(); });
    pool.post([&] { ++queuedRuns; });
    pool.waitIdle();
    EXPECT_EQ(queuedRuns, 1);
    EXPECT_FALSE(interruptedLater);
}

TEST(ThreadPool, CancelPendingWithoutWorkersDoesNothing)
{
    ThreadPool pool("idle");
    pool.cancelPending();
    EXPECT_FALSE(pool.isRunning());
}

// The count on a thread of its own narrowed to the first `cores` processors this process may
// use; the process's other threads keep their mask.
uint64_t usableCoresNarrowedTo(int cores)
{
    uint64_t count = 0;
    std::thread([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        }
        ASSERT_EQ(::sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        count = uni::thread::usableCoreCount();
    }).join();
    return count;
}

TEST(UsableCoreCount, FollowsTheAffinityMaskNotTheMachine)
{
    EXPECT_EQ(usableCoresNarrowedTo(1), 1u);
    if (uni::thread::usableCoreCount() >= 2) {
        EXPECT_EQ(usableCoresNarrowedTo(2), 2u);
    }
}

} // namespace thread_pool_test
