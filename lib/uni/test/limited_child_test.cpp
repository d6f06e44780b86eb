#include "uni/limited_child.h"

#include "uni/reserved_bytes.h"
#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace limited_child_test {

using namespace std::chrono_literals;

constexpr uni::ChildLimits kGenerous {5s, 20s};

// No child of the test is left to collect.
void expectNoChildLeft()
{
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(LimitedChild, HandsBackWhatTheWorkWroteAndItsStatus)
{
    uni::ReservedBytes shared(4096, uni::ReservedSharing::withChildren);
    uni::ReservedBytes own(4096);
    auto work = [&] {
        std::memcpy(shared.data(), "answer", 7);
        std::memcpy(own.data(), "lost", 5);
        return 7;
    };
    const uni::ChildRun run = uni::runLimitedChild(work, kGenerous);
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(run.status, 7);
    EXPECT_STREQ(reinterpret_cast<const char*>(shared.data()), "answer");
    EXPECT_EQ(own.data()[0], 0) << "a private page written in the child stays the parent's";
    expectNoChildLeft();
}

// Far past the limit: ended at it, what it spent accounted, and collected.
TEST(LimitedChild, WorkThatRunsOnIsEndedAtItsProcessorTime)
{
    auto spin = [] {
        volatile unsigned long turns = 0;
        for (;;) {
            const unsigned long next = turns + 1;
            turns = next;
        }
        return 0;
    };
    const auto started = std::chrono::steady_clock::now();
    const uni::ChildRun run = uni::runLimitedChild(spin, {50ms, 20s});
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::pastCpu);
    EXPECT_EQ(run.status, -1);
    EXPECT_GE(run.cpu, 50ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    expectNoChildLeft();
}

// A child that stops running (a lock another thread held at the fork) is ended at its wall time.
TEST(LimitedChild, WorkThatWaitsIsEndedAtItsWallTime)
{
    auto wait = [] {
        const timespec hour {3600, 0};
        ::nanosleep(&hour, nullptr);
        return 0;
    };
    const uni::ChildRun run = uni::runLimitedChild(wait, {5s, 100ms});
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::pastWall);
    EXPECT_LT(run.cpu, 1s);
    expectNoChildLeft();
}

// The child does not act on a stop signal as the process it copies does: it ends.
TEST(LimitedChild, AStopSignalEndsTheChild)
{
    struct sigaction saved {};
    ::sigaction(SIGTERM, nullptr, &saved);
    uni::catchStopSignals();
    auto stopped = [] {
        ::raise(SIGTERM);
        return 0;
    };
    const uni::ChildRun run = uni::runLimitedChild(stopped, kGenerous);
    ::sigaction(SIGTERM, &saved, nullptr);
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(uni::takeStopSignal(), 0) << "the signal was the child's alone";
}

// Another thread holds a lock at the fork and keeps allocating: a child that touches neither
// runs to its end every time.
TEST(LimitedChild, RunsBesideThreadsThatHoldLocks)
{
    std::mutex held;
    std::atomic<bool> stop {false};
    std::thread busy([&] {
        while (!stop) {
            const std::lock_guard<std::mutex> lock(held);
            delete[] new char[4096];
        }
    });
    uni::ReservedBytes shared(4096, uni::ReservedSharing::withChildren);
    for (int i = 0; i < 20; ++i) {
        auto work = [&shared, i] {
            shared.data()[0] = static_cast<uint8_t>(i);
            return 0;
        };
        const uni::ChildRun run = uni::runLimitedChild(work, kGenerous);
        EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(shared.data()[0], i);
    }
    stop = true;
    busy.join();
    expectNoChildLeft();
}

} // namespace limited_child_test
