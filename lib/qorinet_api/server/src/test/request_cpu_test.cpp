#include "qorinet_api/server/src/request_cpu.h"

#include "hxcor_api.h"
#include "uni/cpu_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace request_cpu_test {

using namespace std::chrono_literals;
using qorinet_api::RequestCpuMark;
using qorinet_api::requestCpuSpent;

std::chrono::nanoseconds threadCpu()
{
    return uni::cpuTimeOn(CLOCK_THREAD_CPUTIME_ID);
}

// Spins until this thread has run that much longer.
void burn(std::chrono::nanoseconds amount)
{
    const std::chrono::nanoseconds until = threadCpu() + amount;
    while (threadCpu() < until) {
    }
}

TEST(RequestCpu, AMarkCountsThisThreadsTimeUntilItGoes)
{
    EXPECT_EQ(requestCpuSpent(), 0ns);
    EXPECT_EQ(qorinet_request_spent_ns(), 0);
    {
        const RequestCpuMark request;
        burn(20ms);
        const std::chrono::nanoseconds first = requestCpuSpent();
        EXPECT_GE(first, 20ms);
        burn(20ms);
        const int64_t second = qorinet_request_spent_ns();
        EXPECT_GE(second, (first + 20ms).count());
    }
    EXPECT_EQ(requestCpuSpent(), 0ns) << "between requests";
    EXPECT_EQ(qorinet_request_spent_ns(), 0);
}

// Neither a wait nor another thread's work is the request's: the thread's own processor time
// is, not the wall clock's or the process's.
TEST(RequestCpu, OnlyTheMarkingThreadsOwnRunCounts)
{
    const RequestCpuMark request;
    std::atomic<int64_t> seenElsewhere {-1};
    std::thread other([&] {
        burn(60ms);
        seenElsewhere = qorinet_request_spent_ns();
    });
    std::this_thread::sleep_for(100ms);
    other.join();
    EXPECT_EQ(seenElsewhere.load(), 0) << "a thread that serves no request";
    EXPECT_LT(requestCpuSpent(), 30ms);
}

// A thread that serves a request of its own counts it apart from this one.
TEST(RequestCpu, EachThreadCountsItsOwnRequest)
{
    const RequestCpuMark request;
    burn(60ms);
    std::atomic<int64_t> otherSpent {-1};
    std::thread other([&] {
        const RequestCpuMark its;
        burn(10ms);
        otherSpent = qorinet_request_spent_ns();
    });
    other.join();
    EXPECT_GE(otherSpent.load(), std::chrono::nanoseconds(10ms).count());
    EXPECT_LT(otherSpent.load(), std::chrono::nanoseconds(50ms).count());
    EXPECT_GE(requestCpuSpent(), 60ms);
}

} // namespace request_cpu_test
