#include "uni/limited_child.h"

#include "uni/cpu_time.h"
#include "uni/reserved_bytes.h"
#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace limited_child_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

constexpr uni::ChildLimits kGenerous {5s, 20s};

// No child of the test is left to collect.
void expectNoChildLeft()
{
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

[[noreturn]] void spinForever()
{
    volatile unsigned long turns = 0;
    for (;;) {
        const unsigned long next = turns + 1;
        turns = next;
    }
}

void spendProcessorTime(nanoseconds amount)
{
    volatile unsigned long turns = 0;
    while (uni::cpuTimeOn(CLOCK_PROCESS_CPUTIME_ID) < amount) {
        const unsigned long next = turns + 1;
        turns = next;
    }
}

void sleepFor(nanoseconds time)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    const timespec span {static_cast<time_t>(seconds.count()), static_cast<long>((time - seconds).count())};
    ::nanosleep(&span, nullptr);
}

// Until `done` holds, looked at every millisecond, or `most` passed; whether it held.
template <typename Done> bool awaitFor(nanoseconds most, Done done)
{
    const auto until = Clock::now() + most;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        sleepFor(1ms);
    }
    return true;
}

void collectChild(pid_t child)
{
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// A plain object in bytes shared with the processes the test forks.
template <typename Shared> struct SharedObject {
    uni::ReservedBytes bytes {sizeof(Shared), uni::ReservedSharing::withChildren};
    Shared& object = *new (bytes.data()) Shared {};
};

// The body in a process of its own, forked from the test, so that what it changes there
// (signal dispositions, processor affinity, a subreaper, descriptor limits) stays there; it
// hands its findings back through shared bytes. Its return value is the process's status.
template <typename Body> int inOwnProcess(Body body)
{
    const pid_t helper = ::fork();
    if (helper == 0)
        ::_exit(body());
    int status = 0;
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    auto spin = []() -> int { spinForever(); };
    const auto started = Clock::now();
    const uni::ChildRun run = uni::runLimitedChild(spin, {50ms, 20s});
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::pastCpu);
    EXPECT_EQ(run.status, -1);
    EXPECT_GE(run.cpu, 50ms);
    EXPECT_LT(Clock::now() - started, 10s);
    expectNoChildLeft();
}

// A child that stops running (a lock another thread held at the fork) is ended at its stall time.
TEST(LimitedChild, WorkThatWaitsIsEndedAsStalled)
{
    auto wait = [] {
        sleepFor(1h);
        return 0;
    };
    const auto started = Clock::now();
    const uni::ChildRun run = uni::runLimitedChild(wait, {5s, 100ms});
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::stalled);
    EXPECT_LT(run.cpu, 1s);
    EXPECT_LT(Clock::now() - started, 5s) << "ended at its stall time, not at its processor time";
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

// The process that started the child killed while the child spins on: the child goes with it
// at once, not at its own processor-time limit a minute later.
TEST(LimitedChild, DiesWithTheProcessThatStartedIt)
{
    struct Seen {
        std::atomic<pid_t> child;
        std::atomic<int> endedBySignal;
        std::atomic<int64_t> goneAfter;
    };
    SharedObject<Seen> shared;
    Seen& seen = shared.object;
    const int helper = inOwnProcess([&] {
        // The orphan comes to this process, which can then see how it ended.
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            return 1;
        const pid_t parent = ::fork();
        if (parent == 0) {
            auto spin = [&]() -> int {
                seen.child = ::getpid();
                spinForever();
            };
            uni::runLimitedChild(spin, {60s, 60s});
            ::_exit(0);
        }
        if (!awaitFor(10s, [&] { return seen.child != 0; }))
            return 2;
        ::kill(parent, SIGKILL);
        collectChild(parent);
        const auto killed = Clock::now();
        int status = 0;
        const bool gone = awaitFor(10s, [&] { return ::waitpid(seen.child, &status, WNOHANG) == seen.child; });
        seen.goneAfter = (Clock::now() - killed).count();
        if (!gone) {
            ::kill(seen.child, SIGKILL);
            collectChild(seen.child);
            return 3;
        }
        seen.endedBySignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return 0;
    });
    ASSERT_EQ(helper, 0) << "1: no subreaper, 2: the child never ran, 3: the child outlived its parent";
    EXPECT_EQ(seen.endedBySignal, SIGKILL);
    EXPECT_LT(nanoseconds(seen.goneAfter), 1s);
    expectNoChildLeft();
}

// A listening socket, a locked file and a descriptor that an exec would keep: the child holds
// none of them, nor any other descriptor, but the one its work is given.
TEST(LimitedChild, HoldsNoDescriptorOfItsParent)
{
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    // The family alone: bound to an abstract address of the system's choosing.
    const sa_family_t unnamed = AF_UNIX;
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&unnamed), sizeof unnamed), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    std::string lockPath = ::testing::TempDir() + "limited_child_lock_XXXXXX";
    const int lockFile = ::mkostemp(lockPath.data(), O_CLOEXEC);
    ASSERT_GE(lockFile, 0);
    ::unlink(lockPath.c_str());
    ASSERT_EQ(::flock(lockFile, LOCK_EX | LOCK_NB), 0);
    const int kept = ::dup(lockFile);
    ASSERT_GE(kept, 0);

    constexpr int kLooked = 4096;
    struct Held {
        int lowest;
        int count;
    };
    SharedObject<Held> held;
    auto look = [&held] {
        held.object = {-1, 0};
        for (int descriptor = kLooked - 1; descriptor >= 0; --descriptor)
            if (::fcntl(descriptor, F_GETFD) != -1)
                held.object = {descriptor, held.object.count + 1};
        return 0;
    };
    const uni::ChildRun run = uni::runLimitedChild(look, kGenerous);
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(held.object.lowest, -1) << "the lowest descriptor the child held";
    const int input = ::dup(0);
    ASSERT_GE(input, 0);
    for (const int given : {kept, 0}) {
        const int descriptor = given == 0 ? ::dup2(kept, 0) : given;
        ASSERT_EQ(descriptor, given);
        const uni::ChildRun withOne = uni::runLimitedChild(look, {kGenerous.cpu, kGenerous.stalled, given});
        EXPECT_EQ(withOne.outcome, uni::ChildRun::Outcome::ended);
        EXPECT_EQ(held.object.count, 1) << "descriptors held beside " << given;
        EXPECT_EQ(held.object.lowest, given);
    }
    ASSERT_EQ(::dup2(input, 0), 0);
    ::close(input);
    ::close(kept);
    ::close(lockFile);
    ::close(listening);
    ASSERT_LT(std::max({listening, lockFile, kept}), kLooked);
}

// As each short child starts, another thread forks processes that live 10 s, each holding
// whatever this process held at its fork: each run ends with its own child.
TEST(LimitedChild, WaitsForItsChildNotForAnotherFork)
{
    constexpr int kRuns = 20;
    constexpr int kForksPerRun = 2;
    std::atomic<int> started {0};
    std::vector<pid_t> others;
    others.reserve(kRuns * kForksPerRun);
    std::thread forking([&] {
        for (int run = 1; run <= kRuns; ++run) {
            if (!awaitFor(10s, [&] { return started >= run; }))
                return;
            for (int i = 0; i < kForksPerRun; ++i) {
                const pid_t other = ::fork();
                if (other == 0) {
                    sleepFor(10s);
                    ::_exit(0);
                }
                if (other > 0)
                    others.push_back(other);
            }
        }
    });
    nanoseconds longest {0};
    for (int i = 0; i < kRuns; ++i) {
        auto work = [i] { return i; };
        const auto runStarted = Clock::now();
        ++started;
        const uni::ChildRun run = uni::runLimitedChild(work, kGenerous);
        longest = std::max<nanoseconds>(longest, Clock::now() - runStarted);
        EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::ended);
        EXPECT_EQ(run.status, i);
    }
    forking.join();
    for (const pid_t other : others) {
        ::kill(other, SIGKILL);
        collectChild(other);
    }
    EXPECT_LT(longest, 1s);
    EXPECT_EQ(others.size(), size_t {kRuns * kForksPerRun});
    expectNoChildLeft();
}

// The system collects the children of a program that ignores SIGCHLD: what the child spent is
// still accounted, its status still handed back, and its limit still holds.
TEST(LimitedChild, AccountsTheChildWhereSigchldIsIgnored)
{
    struct Runs {
        uni::ChildRun spent;
        uni::ChildRun endedWithin;
        uni::ChildRun pastLimit;
        int childLeft;
    };
    SharedObject<Runs> shared;
    Runs& runs = shared.object;
    const int helper = inOwnProcess([&] {
        ::signal(SIGCHLD, SIG_IGN);
        auto spend = [] {
            spendProcessorTime(100ms);
            return 3;
        };
        runs.spent = uni::runLimitedChild(spend, kGenerous);
        // Ended from within the work, as a library that cannot return ends it.
        auto endWithin = []() -> int {
            spendProcessorTime(100ms);
            uni::endLimitedChild(4);
        };
        runs.endedWithin = uni::runLimitedChild(endWithin, kGenerous);
        auto spin = []() -> int { spinForever(); };
        runs.pastLimit = uni::runLimitedChild(spin, {50ms, 20s});
        errno = 0;
        runs.childLeft = ::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD;
        return 0;
    });
    ASSERT_EQ(helper, 0);
    EXPECT_EQ(runs.spent.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(runs.spent.status, 3);
    EXPECT_GE(runs.spent.cpu, 100ms);
    EXPECT_EQ(runs.endedWithin.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(runs.endedWithin.status, 4);
    EXPECT_GE(runs.endedWithin.cpu, 100ms);
    EXPECT_EQ(runs.pastLimit.outcome, uni::ChildRun::Outcome::pastCpu);
    EXPECT_GE(runs.pastLimit.cpu, 50ms);
    EXPECT_EQ(runs.childLeft, 0);
}

// One processor shared with busy processes: a child that waits for it runs to its end though
// its wall time passes its stall time many times; one that sleeps is still ended as stalled.
TEST(LimitedChild, AChildWaitingForABusyProcessorIsNotStalled)
{
    constexpr uni::ChildLimits kLimits {20s, 200ms};
    constexpr int kBusy = 4;
    struct Runs {
        uni::ChildRun waiting;
        int64_t waitingTook;
        uni::ChildRun sleeping;
    };
    SharedObject<Runs> shared;
    Runs& runs = shared.object;
    const int helper = inOwnProcess([&] {
        const int processor = ::sched_getcpu();
        if (processor < 0)
            return 1;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0)
            return 1;
        std::vector<pid_t> busy;
        for (int i = 0; i < kBusy; ++i) {
            const pid_t loop = ::fork();
            if (loop == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                spinForever();
            }
            busy.push_back(loop);
        }
        auto spend = [] {
            spendProcessorTime(400ms);
            return 4;
        };
        const auto started = Clock::now();
        runs.waiting = uni::runLimitedChild(spend, kLimits);
        runs.waitingTook = (Clock::now() - started).count();
        auto sleep = [] {
            sleepFor(1h);
            return 0;
        };
        runs.sleeping = uni::runLimitedChild(sleep, kLimits);
        for (const pid_t loop : busy) {
            ::kill(loop, SIGKILL);
            collectChild(loop);
        }
        return 0;
    });
    ASSERT_EQ(helper, 0) << "no processor to pin to";
    EXPECT_EQ(runs.waiting.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(runs.waiting.status, 4);
    EXPECT_GT(nanoseconds(runs.waitingTook), kLimits.stalled) << "the processor was not busy";
    EXPECT_EQ(runs.sleeping.outcome, uni::ChildRun::Outcome::stalled);
    expectNoChildLeft();
}

// The child's own processor-time limit, should its parent fail to end it: a little past the
// parent's, as hard as it is soft (the system kills rather than warns), and the child's alone.
TEST(LimitedChild, CarriesAProcessorTimeLimitOfItsOwn)
{
    constexpr nanoseconds kCpu = 1500ms;
    struct Limit {
        rlim_t soft;
        rlim_t hard;
    };
    SharedObject<Limit> shared;
    Limit& limit = shared.object;
    auto read = [&] {
        rlimit own {};
        ::getrlimit(RLIMIT_CPU, &own);
        limit = {own.rlim_cur, own.rlim_max};
        return 0;
    };
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_CPU, &before), 0);
    const uni::ChildRun run = uni::runLimitedChild(read, {kCpu, 20s});
    rlimit after {};
    ASSERT_EQ(::getrlimit(RLIMIT_CPU, &after), 0);
    EXPECT_EQ(run.outcome, uni::ChildRun::Outcome::ended);
    EXPECT_EQ(limit.soft, limit.hard);
    EXPECT_GT(std::chrono::seconds(limit.soft), kCpu);
    EXPECT_LE(std::chrono::seconds(limit.soft), kCpu + 2s);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
}

// No descriptor left for the child's process descriptor: not started, the error said, and the
// child forked meanwhile collected.
TEST(LimitedChild, WithoutAProcessDescriptorItIsNotStarted)
{
    struct Run {
        uni::ChildRun run;
        int childLeft;
        int workRan;
    };
    SharedObject<Run> shared;
    Run& outcome = shared.object;
    const int helper = inOwnProcess([&] {
        const int any = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const rlimit few {64, 64};
        if (any < 0 || ::setrlimit(RLIMIT_NOFILE, &few) != 0)
            return 1;
        while (::fcntl(any, F_DUPFD_CLOEXEC, 0) >= 0) {
        }
        auto work = [&] {
            outcome.workRan = 1;
            return 0;
        };
        outcome.run = uni::runLimitedChild(work, kGenerous);
        errno = 0;
        outcome.childLeft = ::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD;
        return 0;
    });
    ASSERT_EQ(helper, 0);
    EXPECT_EQ(outcome.run.outcome, uni::ChildRun::Outcome::notStarted);
    EXPECT_EQ(outcome.run.error, EMFILE);
    EXPECT_EQ(outcome.childLeft, 0);
    EXPECT_EQ(outcome.workRan, 0);
}

} // namespace limited_child_test
