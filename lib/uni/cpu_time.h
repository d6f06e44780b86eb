#pragma once

// The processor time a clock of the system shows: this thread's (CLOCK_THREAD_CPUTIME_ID), or
// another process's (clock_getcpuclockid); 0 where the clock cannot be read.

#include <time.h>

#include <chrono>

namespace uni {

inline std::chrono::nanoseconds cpuTimeOn(clockid_t clock)
{
    timespec now {};
    if (::clock_gettime(clock, &now) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace uni
