/*
 * Checks that the sleeps of uni last at least as long as asked and that microsecond time stamps
 * subtract, shift and follow the system clock. Sleeps are timed with the steady clock, which a
 * change of the wall clock can't disturb; stamps are held against the system clock instead.
 */
#include "uni/process_time.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

namespace process_time_test {

using Clock = std::chrono::steady_clock;

// Does nothing but has to be installed: the default action of SIGUSR1 would end the process.
void ignoreSignal(int) {}

TEST(SleepMs, SignalsDoNotShortenTheSleep)
{
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    // Taken here because inside the lambda pthread_self would name the signalling thread.
    const pthread_t sleeper = ::pthread_self();
    std::thread signaller([sleeper] {
        // The five signals come about 40, 80, 120, 160 and 200 ms after the start, inside the 300
        // ms sleep.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ::pthread_kill(sleeper, SIGUSR1);
        }
    });
    const auto start = Clock::now();
    uni::sleepMs(300);
    const auto slept = Clock::now() - start;
    // Joined before the old disposition returns, so no signal can arrive without the handler.
    signaller.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(slept, std::chrono::milliseconds(300));
}

TEST(SleepMs, ZeroAndSplitRequests)
{
    const auto start = Clock::now();
    uni::sleepMs(0);
    uni::sleepFor({0, 0});
    // No sleep at all: a loaded machine may still hold the thread for tens of milliseconds,
    // a zero taken for a second would hold it twice this long.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));

    const auto split = Clock::now();
    uni::sleepMs(1050); // one second and 50,000,000 nanoseconds
    EXPECT_GE(Clock::now() - split, std::chrono::milliseconds(1050));
}

TEST(TimeStamps, Arithmetic)
{
    const uni::TimeStampUs a = 5'000'000;
    const uni::TimeStampUs b = 7'500'000;
    EXPECT_EQ(uni::diffUs(a, b), -2'500'000);
    EXPECT_EQ(uni::diffUs(b, a), 2'500'000);
    EXPECT_EQ(uni::absDiffUs(a, b), 2'500'000u);
    EXPECT_EQ(uni::absDiffUs(b, a), 2'500'000u);
    EXPECT_EQ(uni::plusUs(a, -1'000'000), 4'000'000u);
    uni::TimeStampUs c = a;
    EXPECT_EQ(&uni::addUs(c, 250), &c);
    EXPECT_EQ(c, 5'000'250u);
    // wrap-around arithmetic near zero
    EXPECT_EQ(uni::diffUs(0, 1), -1);
}

TEST(TimeStamps, FollowTheWallClock)
{
    uni::TimeStampUs stamp = 0;
    uni::nowUs(stamp);
    const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    EXPECT_LT(std::llabs(static_cast<long long>(stamp) - wall), 1'000'000);

    uni::TimeStampUs earlier = 0;
    uni::timestampUs(earlier);
    // Two seconds back, so about 2,000,000 must have elapsed; the tolerance is 200,000.
    earlier = uni::plusUs(earlier, -2'000'000);
    EXPECT_NEAR(static_cast<double>(uni::elapsedUs(earlier)), 2e6, 2e5);
    EXPECT_LT(uni::elapsedUs(uni::plusUs(stamp, 60'000'000)), 0); // a stamp from the future
}

} // namespace process_time_test
