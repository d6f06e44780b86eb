/*
 * Turns a CLOCK_MONOTONIC reading into microseconds.
 */
#include "uni/api_support/monotonic_clock.h"

#include <time.h>

namespace uni {

uint64_t monotonicMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast cuts off the fraction: 2 s and 1,999 ns give 2,000,001.
    return static_cast<uint64_t>(static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3);
}

uint64_t ticksPerSecond()
{
    return 1'000'000;
}

} // namespace uni
