#pragma once

#include <cstdint>

namespace uni {

// Microseconds since the Unix epoch from the wall clock: follows changes of the system time.
using TimeStampUs = uint64_t;

struct SleepDuration {
    int32_t seconds;
    int32_t nanoseconds;
};

// Sleeps the whole duration; signals do not cut it short.
void sleepMs(uint32_t milliseconds);
void sleepFor(SleepDuration duration);

void nowUs(TimeStampUs& stamp);
void timestampUs(TimeStampUs& stamp);
int64_t elapsedUs(TimeStampUs stamp);
int64_t diffUs(TimeStampUs a, TimeStampUs b);
uint64_t absDiffUs(TimeStampUs a, TimeStampUs b);
TimeStampUs& addUs(TimeStampUs& stamp, uint64_t microseconds);
TimeStampUs plusUs(TimeStampUs stamp, int64_t microseconds);

} // namespace uni
