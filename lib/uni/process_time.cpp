/*
 * Sleeps with nanosleep and does unsigned 64-bit arithmetic on wall-clock microsecond stamps.
 * Signed differences rely on wraparound, so a later stamp subtracted from an earlier one comes out
 * negative.
 */
#include "uni/process_time.h"

#include <sys/time.h>
#include <time.h>

#include <cerrno>

namespace uni {
namespace {

TimeStampUs wallClockUs()
{
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return static_cast<TimeStampUs>(now.tv_sec) * 1000000u + static_cast<TimeStampUs>(now.tv_usec);
}

} // namespace

void sleepMs(uint32_t milliseconds)
{
    sleepFor({static_cast<int32_t>(milliseconds / 1000), static_cast<int32_t>((milliseconds % 1000) * 1000000)});
}

void sleepFor(SleepDuration duration)
{
    timespec request {duration.seconds, duration.nanoseconds};
    // nanosleep writes the time left back into request when a signal ends it, so the loop sleeps
    // on; another error ends the wait.
    while (request.tv_sec != 0 || request.tv_nsec != 0) {
        if (::nanosleep(&request, &request) == 0 || errno != EINTR)
            break;
    }
}

void nowUs(TimeStampUs& stamp)
{
    stamp = wallClockUs();
}

void timestampUs(TimeStampUs& stamp)
{
    stamp = wallClockUs();
}

int64_t elapsedUs(TimeStampUs stamp)
{
    return static_cast<int64_t>(wallClockUs() - stamp);
}

int64_t diffUs(TimeStampUs a, TimeStampUs b)
{
    return static_cast<int64_t>(a - b);
}

uint64_t absDiffUs(TimeStampUs a, TimeStampUs b)
{
    return a > b ? a - b : b - a;
}

TimeStampUs& addUs(TimeStampUs& stamp, uint64_t microseconds)
{
    stamp += microseconds;
    return stamp;
}

TimeStampUs plusUs(TimeStampUs stamp, int64_t microseconds)
{
    // A negative step wraps as unsigned and still subtracts: 100 and -30 give 70.
    return stamp + static_cast<uint64_t>(microseconds);
}

} // namespace uni
