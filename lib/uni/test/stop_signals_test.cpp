#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace stop_signals_test {

constexpr int kStops[] = {SIGHUP, SIGINT, SIGTERM};

// The test program's own dispositions of the stop signals come back when a test ends, and no
// stop is left noted for the next one.
class StopSignalsTest : public ::testing::Test {
protected:
    StopSignalsTest()
    {
        for (size_t i = 0; i < std::size(kStops); ++i)
            ::sigaction(kStops[i], nullptr, &saved_[i]);
        uni::takeStopSignal();
    }
    ~StopSignalsTest() override
    {
        for (size_t i = 0; i < std::size(kStops); ++i)
            ::sigaction(kStops[i], &saved_[i], nullptr);
        uni::takeStopSignal();
    }

    static void setDisposition(int signalNumber, void (*handler)(int))
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
    static void (*disposition(int signalNumber))(int)
    {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        return current.sa_handler;
    }

private:
    struct sigaction saved_[std::size(kStops)] {};
};

TEST_F(StopSignalsTest, TheSetHoldsTheHangUpBesideInterruptAndTerminate)
{
    const sigset_t set = uni::stopSignalSet();
    for (const int signalNumber : kStops)
        EXPECT_EQ(sigismember(&set, signalNumber), 1) << signalNumber;
    EXPECT_EQ(sigismember(&set, SIGPIPE), 0);
    EXPECT_EQ(sigismember(&set, SIGQUIT), 0);
}

// A signal ignored when the handlers are installed stays ignored (nohup, a shell's background);
// every other one is noted by its number, the last one counting, until it is taken.
TEST_F(StopSignalsTest, EachStopIsNotedUnlessItWasIgnored)
{
    setDisposition(SIGTERM, SIG_IGN);
    setDisposition(SIGHUP, SIG_DFL);
    uni::catchStopSignals();
    EXPECT_EQ(disposition(SIGTERM), SIG_IGN);
    EXPECT_EQ(disposition(SIGHUP), &uni::recordStopSignal);
    EXPECT_EQ(disposition(SIGINT), &uni::recordStopSignal);

    EXPECT_EQ(uni::stopSignalReceived(), 0);
    ::raise(SIGHUP);
    EXPECT_EQ(uni::stopSignalReceived(), SIGHUP);
    ::raise(SIGINT);
    EXPECT_EQ(uni::stopSignalReceived(), SIGINT);
    EXPECT_EQ(uni::stopSignalReceived(), SIGINT) << "reading leaves the note";
    EXPECT_EQ(uni::takeStopSignal(), SIGINT);
    EXPECT_EQ(uni::stopSignalReceived(), 0);
    EXPECT_EQ(uni::takeStopSignal(), 0);
}

TEST_F(StopSignalsTest, ReleasingTheHangUpGivesItsDefaultBackUnlessItWasIgnored)
{
    uni::catchStopSignals();
    uni::releaseHangUp();
    EXPECT_EQ(disposition(SIGHUP), SIG_DFL);
    EXPECT_EQ(disposition(SIGINT), &uni::recordStopSignal) << "only the hang-up";

    setDisposition(SIGHUP, SIG_IGN);
    uni::releaseHangUp();
    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
}

// In a child of its own, so that the test program keeps its disposition: the write into a
// pipe nobody reads fails with EPIPE, and the process goes on.
TEST(StopSignalsBrokenPipe, AWriteWithoutAReaderFailsInsteadOfEndingTheProcess)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        uni::ignoreBrokenPipes();
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(2);
        ::close(ends[0]);
        const char byte = 1;
        const bool refused = ::write(ends[1], &byte, 1) < 0 && errno == EPIPE;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with EPIPE";
}

} // namespace stop_signals_test
