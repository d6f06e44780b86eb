/*
 * Exercises uni::Thread with real threads, covering start, stop, join, interruption, naming,
 * priority and destruction. Tests give a body to Worker, whose flags say when the thread has
 * entered run() and when a stop was requested, so most steps are ordered by signals rather than by
 * sleeping. Much of the path a thread took is then read back from captured log messages, which
 * makes the message texts and their order part of what is checked.
 */
#include "uni/uni_thread/thread.h"

#include "uni/uni_thread/test/log_trigger.h"
#include "uni/uni_thread/test/wait_flag.h"

#include <boost/thread/thread.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace thread_test {

using namespace std::chrono_literals;
using Level = uni::log::UniLogSeverityLevel;
using qn_test::WaitFlag;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

constexpr const char* kChannel = "UNI_THREAD";

// Has to render a handle just as Thread::workerIdText() does, because the result is compared with
// logged text.
std::string hexId(pthread_t handle)
{
    return fmt::format("{:x}", static_cast<unsigned long>(handle));
}

// A worker whose body is given by the test; it records what the tests look at.
class Worker : public uni::Thread {
public:
    using Body = std::function<void(Worker&)>;

    Worker(std::string name, Body body = {}) : Thread(std::move(name), true), body_(std::move(body)) {}
    // Stops here rather than in the base destructor: the worker uses the flags and body_, and the
    // onStopRequest() override is reachable only while this part of the object exists.
    ~Worker() override { stop(); }

    using Thread::threadState;

    bool awaitStopRequest() { return stopRequested.waitFor(); }

    WaitFlag entered;
    WaitFlag stopRequested;
    std::atomic<int> runs{0};
    // Stored by the worker itself because stop() discards the thread object, while tests need the
    // handle afterwards to build expected messages.
    std::atomic<pthread_t> handle{};

protected:
    void run() override
    {
        // handle and runs are written before entered is set, so a test that has waited for entered
        // may read both.
        handle = ::pthread_self();
        ++runs;
        entered.set();
        if (body_)
            body_(*this);
    }
    // Called by stop() with the state lock held, so it only signals; calling setName() or
    // isCurrentThread() from here would block on that same lock.
    void onStopRequest() override { stopRequested.set(); }

private:
    Body body_;
};

void untilStopRequested(Worker& w)
{
    ASSERT_TRUE(w.awaitStopRequest());
}

// The messages of the channel, in order, that match one of the given texts exactly.
std::vector<std::string> only(const qn_testing::CapturingLogBackend& log, std::initializer_list<std::string> wanted)
{
    std::vector<std::string> result;
    // Filtering keeps timing out of the comparison: stop() logs a varying number of waiting
    // messages, depending on how fast the worker ends.
    for (const std::string& m : log.messages(kChannel)) {
        if (std::find(wanted.begin(), wanted.end(), m) != wanted.end())
            result.push_back(m);
    }
    return result;
}

TEST(Thread, StopWithoutWorkerReturnsAtOnce)
{
    qn_testing::CapturingLogBackend log;
    Worker w("idle");
    w.stop();
    EXPECT_THAT(log.messages(kChannel), ElementsAre("Thread 'idle' already stopped"));
    EXPECT_EQ(w.runs, 0);
    EXPECT_FALSE(w.isCurrentThread());
    EXPECT_FALSE(w.setPriority(1));
}

TEST(Thread, StartAndStopLogEveryStepWithTheWorkersHandle)
{
    qn_testing::CapturingLogBackend log;
    // The body waits for the stop hook, and stop() logs before it calls the hook, which puts
    // "Stopping and joining" ahead of "execution ended".
    Worker w("seq", untilStopRequested);
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    EXPECT_EQ(w.threadState(), uni::Thread::Running);
    w.stop();
    EXPECT_EQ(w.threadState(), uni::Thread::Idle);

    const std::string id = hexId(w.handle);
    EXPECT_THAT(only(log, {"Starting thread 'seq'...", "Thread 'seq': starting execution...",
                           "Stopping and joining thread 'seq' (" + id + ")...", "Thread 'seq': execution ended",
                           "Stopped thread 'seq' (" + id + ")"}),
                ElementsAre("Starting thread 'seq'...", "Thread 'seq': starting execution...",
                            "Stopping and joining thread 'seq' (" + id + ")...", "Thread 'seq': execution ended",
                            "Stopped thread 'seq' (" + id + ")"));
    for (const auto& r : log.records())
        EXPECT_EQ(r.level, Level::TRACE) << r.message;

    log.clear();
    w.stop();
    EXPECT_THAT(log.messages(kChannel), ElementsAre("Thread 'seq' already stopped"));
}

TEST(Thread, SecondStartChangesNothing)
{
    qn_testing::CapturingLogBackend log;
    Worker w("twice", untilStopRequested);
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    // The state is Running here, so start() warns and returns before it touches the worker.
    w.start();
    w.stop();
    EXPECT_EQ(w.runs, 1);
    const auto records = log.records();
    const auto warning = std::find_if(records.begin(), records.end(), [](const auto& r) {
        return r.message == "Thread 'twice' already running";
    });
    ASSERT_NE(warning, records.end());
    EXPECT_EQ(warning->level, Level::WARNING);
}

TEST(Thread, StartAfterTheBodyEndedJoinsTheOldWorkerFirst)
{
    qn_testing::CapturingLogBackend log;
    Worker w("again");
    w.start();
    // join() only waits for the state to become Idle; the thread object stays behind for the next
    // start() or stop() to dispose of.
    w.join();
    EXPECT_EQ(w.threadState(), uni::Thread::Idle);
    const std::string first = hexId(w.handle);

    w.start();
    w.join();
    EXPECT_EQ(w.runs, 2);
    const auto messages = log.messages(kChannel);
    EXPECT_THAT(messages, Contains("Cleanup of thread 'again' (" + first + ")"));
    // The body had returned: nothing to wait for.
    EXPECT_THAT(messages, Not(Contains("Cleanup of thread 'again': waiting")));

    log.clear();
    const std::string second = hexId(w.handle);
    w.stop();
    EXPECT_THAT(log.messages(kChannel),
                ElementsAre("Joining thread 'again' (" + second + ")...", "Stopped thread 'again' (" + second + ")"));
}

TEST(Thread, StopWaitsForASlowBodyInHalfSecondSteps)
{
    qn_testing::CapturingLogBackend log;
    // The 1250 ms count from the stop request. Join attempts fail at about 1, 511 and 1021 ms,
    // each followed by a wait of up to 500 ms; the end signal cuts the third wait short near 1250
    // ms.
    Worker w("slow", [](Worker& self) {
        ASSERT_TRUE(self.awaitStopRequest());
        std::this_thread::sleep_for(1250ms);
    });
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    const auto begin = std::chrono::steady_clock::now();
    w.stop();
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 1250ms);
    // After 1 ms, about 0.5 s and about 1 s; the fourth join attempt succeeds.
    EXPECT_EQ(log.count(kChannel, "Waiting for terminating thread 'slow' (" + hexId(w.handle) + ")..."), 3u);
}

// Leaves its worker to the base destructor on purpose, to show how that gives up.
class Stubborn : public uni::Thread {
public:
    explicit Stubborn(WaitFlag& entered) : Thread("stubborn", true), entered_(entered) {}

protected:
    void run() override
    {
        entered_.set();
        // A Boost interruption point: interrupt() ends this sleep early by throwing
        // boost::thread_interrupted.
        boost::this_thread::sleep_for(boost::chrono::seconds(60));
    }

private:
    WaitFlag& entered_;
};

TEST(Thread, DestructionInterruptsABodyThatIgnoresTheStopHook)
{
    qn_testing::CapturingLogBackend log;
    WaitFlag entered;
    auto stubborn = std::make_unique<Stubborn>(entered);
    stubborn->start();
    ASSERT_TRUE(entered.waitFor());
    const auto begin = std::chrono::steady_clock::now();
    stubborn.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    // One wait comes before the interruption and one after it; "joining" is logged only when the
    // first wait already sees the body end.
    EXPECT_EQ(log.count(kChannel, "Cleanup of thread 'stubborn': waiting"), 2u);
    EXPECT_EQ(log.count(kChannel, "Cleanup of thread 'stubborn': interrupting"), 1u);
    EXPECT_EQ(log.count(kChannel, "Thread 'stubborn': interrupted"), 1u);
    EXPECT_EQ(log.count(kChannel, "Cleanup of thread 'stubborn': joining"), 0u);
}

struct ExceptionCase {
    const char* label;
    std::function<void()> thrower;
    Level::T level;
    const char* message;
};

TEST(Thread, ExceptionsLeavingTheBodyAreLoggedAndEndTheWorker)
{
    const ExceptionCase cases[] = {
        {"standard", [] { throw std::runtime_error("disk on fire"); }, Level::ERROR, "Thread 'x': exception disk on fire"},
        {"other", [] { throw 7; }, Level::ERROR, "Thread 'x': unknown exception "},
        {"interruption", [] { throw boost::thread_interrupted(); }, Level::TRACE, "Thread 'x': interrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        qn_testing::CapturingLogBackend log;
        Worker w("x", [&](Worker&) { c.thrower(); });
        w.start();
        // threadEntry() logs the exception before it sets Idle, so the record exists once join()
        // returns.
        w.join();
        EXPECT_EQ(w.threadState(), uni::Thread::Idle);
        const auto records = log.records();
        const auto hit = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.message == c.message; });
        ASSERT_NE(hit, records.end());
        EXPECT_EQ(hit->level, c.level);
        // This message follows run() inside the try block, so a throwing body skips it.
        EXPECT_EQ(log.count(kChannel, "Thread 'x': execution ended"), 0u);
    }
}

TEST(Thread, InterruptReachesTheNextInterruptionPoint)
{
    qn_testing::CapturingLogBackend log;
    Worker w("sleeper", [](Worker&) { boost::this_thread::sleep_for(boost::chrono::seconds(60)); });
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    // entered is set before the body runs, so the request may precede the sleep; Boost keeps it
    // pending until the next interruption point.
    w.interrupt();
    w.join();
    EXPECT_EQ(log.count(kChannel, "Thread 'sleeper': interrupted"), 1u);
}

std::string osName(pthread_t handle)
{
    char buffer[32] = {};
    ::pthread_getname_np(handle, buffer, sizeof buffer);
    return buffer;
}

TEST(Thread, LongNamesAreCutForTheSystemOnly)
{
    qn_testing::CapturingLogBackend log;
    const std::string name = "abcdefghijklmnopqrst";
    WaitFlag named, renamed;
    std::string before, after;
    Worker w(name, [&](Worker& self) {
        // before and after are plain strings: the worker writes them and the test reads them only
        // after stop() has joined it.
        before = osName(::pthread_self());
        named.set();
        ASSERT_TRUE(renamed.waitFor());
        after = osName(::pthread_self());
        untilStopRequested(self);
    });
    w.start();
    ASSERT_TRUE(named.waitFor());
    w.setName("renamed");
    renamed.set();
    w.stop();
    // The system gets the first 15 of the 20 characters, while the log messages use the full name.
    EXPECT_EQ(before, "abcdefghijklmno");
    EXPECT_EQ(after, "renamed");
    EXPECT_EQ(log.count(kChannel, "Thread 'abcdefghijklmnopqrst': starting execution..."), 1u);
    EXPECT_EQ(log.count(kChannel, "Thread 'renamed': execution ended"), 1u);

    pthread_t self = ::pthread_self();
    const std::string own = osName(self);
    uni::Thread::setNativeThreadName(self, "0123456789abcdefXYZ");
    EXPECT_EQ(osName(self), "0123456789abcde");
    uni::Thread::setNativeThreadName(self, own);
}

// True when the call throws thread_resource_error with the deadlock code. A normal return or
// another code gives false; other exception types pass through.
bool isDeadlockError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const boost::thread_resource_error& e) {
        return e.code() == boost::system::errc::resource_deadlock_would_occur;
    }
    return false;
}

TEST(Thread, TheWorkerCannotJoinOrStopItself)
{
    bool current = false, joinRefused = false, stopRefused = false;
    Worker w("self", [&](Worker& self) {
        current = self.isCurrentThread();
        // Both calls throw before they change the state, so the body ends normally and the test's
        // own join() returns.
        joinRefused = isDeadlockError([&] { self.join(); });
        stopRefused = isDeadlockError([&] { self.stop(); });
    });
    w.start();
    w.join();
    EXPECT_TRUE(current);
    EXPECT_TRUE(joinRefused);
    EXPECT_TRUE(stopRefused);
    EXPECT_FALSE(w.isCurrentThread());
}

// The stopper holds the control lock while it waits for the body; the body's own stop must
// throw rather than wait for that lock.
TEST(Thread, StopFromTheWorkerThrowsWhileAnotherThreadStopsIt)
{
    std::atomic<bool> stopRefused{false};
    Worker w("stopped twice", [&](Worker& self) {
        if (self.awaitStopRequest())
            stopRefused = isDeadlockError([&] { self.stop(); });
    });
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    auto stopper = std::async(std::launch::async, [&] { w.stop(); });
    ASSERT_EQ(stopper.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(stopRefused);
    EXPECT_EQ(w.threadState(), uni::Thread::Idle);
}

TEST(Thread, JoinWaitsForTheBodyAndLetsAnotherThreadStopIt)
{
    Worker w("joined", untilStopRequested);
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    auto joiner = std::async(std::launch::async, [&] { w.join(); });
    // The timeout is the expected result: the body still waits for a stop request, so join() must
    // be blocking.
    EXPECT_EQ(joiner.wait_for(50ms), std::future_status::timeout);
    auto stopper = std::async(std::launch::async, [&] { w.stop(); });
    ASSERT_EQ(stopper.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(joiner.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(w.threadState(), uni::Thread::Idle);
}

TEST(Thread, AnInterruptedStopperGivesUpAndALaterStopWaitsForTheBody)
{
    qn_test::TriggeringLogBackend log;
    WaitFlag release;
    // This body ignores the stop hook and waits for release, so stop() cannot finish by itself.
    Worker w("busy", [&](Worker&) { ASSERT_TRUE(release.waitFor()); });
    w.start();
    ASSERT_TRUE(w.entered.waitFor());
    const std::string id = hexId(w.handle);

    // The interruption is pending before the stopper reaches its first wait.
    boost::thread stopper([&] { w.stop(); });
    // The waits in stop() are interruption points. Its handler leaves the state at Stopping, and
    // "Stopped thread" is still logged on the way out.
    stopper.interrupt();
    ASSERT_TRUE(stopper.try_join_for(boost::chrono::seconds(10)));
    EXPECT_EQ(log.count(kChannel, "Waiting for terminating thread 'busy' (" + id + ") interrupted."), 1u);
    EXPECT_EQ(log.count(kChannel, "Stopped thread 'busy' (" + id + ")"), 1u);
    EXPECT_EQ(w.threadState(), uni::Thread::Stopping);

    // A second stop finds it stopping and waits, without a limit, for the body to end.
    log.clear();
    // Registered before stop() is called so that the message cannot be missed; it is logged just
    // before the unlimited wait.
    WaitFlag& waiting = log.on("Waiting for terminating thread 'busy' (" + id + ")...");
    std::thread releaser([&] {
        if (waiting.waitFor())
            release.set();
    });
    w.stop();
    releaser.join();
    EXPECT_TRUE(waiting.isSet());
    EXPECT_EQ(w.threadState(), uni::Thread::Idle);
    EXPECT_EQ(log.count(kChannel, "Stopped thread 'busy' (" + id + ")"), 1u);
}

TEST(Thread, StartAndStopFromSeveralThreadsNeitherRaceNorHang)
{
    qn_testing::CapturingLogBackend log;
    // runs already counts the current run: the first body sees 1 and returns at once, the second
    // sees 2 and calls untilStopRequested().
    Worker w("race", [](Worker& self) {
        if (self.runs % 2 == 0)
            untilStopRequested(self);
    });
    constexpr int kRounds = 100;
    for (int i = 0; i < kRounds; ++i) {
        w.start();
        std::thread a([&] { w.stop(); });
        std::thread b([&] { w.stop(); });
        a.join();
        b.join();
        // Whichever stop() gets the control lock first disposes of the worker; the other finds
        // none and returns.
        ASSERT_EQ(w.threadState(), uni::Thread::Idle);
    }
    // A stop that came before the worker began makes it skip the body.
    EXPECT_LE(w.runs, kRounds);
    // The message and run() share the branch taken when Starting became Running, so their counts
    // must agree.
    EXPECT_EQ(log.count(kChannel, "Thread 'race': starting execution..."), static_cast<size_t>(w.runs));
    EXPECT_EQ(log.count(kChannel, "Starting thread 'race'..."), static_cast<size_t>(kRounds));
}

int currentPriority(pthread_t handle)
{
    int policy = 0;
    sched_param param{};
    ::pthread_getschedparam(handle, &policy, &param);
    return param.sched_priority;
}

TEST(Thread, PriorityIsClampedToTheRangeOfThePolicy)
{
    Worker normal("normal", untilStopRequested);
    normal.start();
    ASSERT_TRUE(normal.entered.waitFor());
    // Ordinary Linux scheduling has a priority range of 0 to 0, so 50 is clamped to 0 and the call
    // still succeeds.
    EXPECT_TRUE(normal.setPriority(50));
    EXPECT_EQ(currentPriority(normal.handle), 0);
    normal.stop();

    int realtime = -1;
    WaitFlag ready;
    Worker rt("realtime", [&](Worker& self) {
        sched_param param{};
        param.sched_priority = ::sched_get_priority_min(SCHED_RR);
        // The worker switches its own policy because setPriority() keeps the one it finds. ready
        // is set afterwards, so the test may then read realtime.
        realtime = ::pthread_setschedparam(::pthread_self(), SCHED_RR, &param);
        ready.set();
        untilStopRequested(self);
    });
    rt.start();
    ASSERT_TRUE(ready.waitFor());
    // A non-zero result is an error code. The skip returns from the test, and the Worker
    // destructor stops the thread.
    if (realtime != 0)
        GTEST_SKIP() << "no real-time scheduling allowed here";
    EXPECT_TRUE(rt.setPriority(1000));
    // On Linux SCHED_RR spans 1 to 99, so 1000 becomes 99 and, below, -5 becomes 1.
    EXPECT_EQ(currentPriority(rt.handle), ::sched_get_priority_max(SCHED_RR));
    EXPECT_TRUE(rt.setPriority(-5));
    EXPECT_EQ(currentPriority(rt.handle), ::sched_get_priority_min(SCHED_RR));
}

} // namespace thread_test
