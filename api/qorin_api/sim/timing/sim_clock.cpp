/*
 * Holds the clock in one atomic function pointer, so setSimClock can swap it while other threads
 * read the time; a null argument puts systemClockMicros back in place.
 */
#include "qorin_api/sim/timing/sim_clock.h"

#include <atomic>
#include <chrono>

namespace sim {

namespace {
int64_t systemClockMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::atomic<SimClockFunction> installedClock {&systemClockMicros};
} // namespace

SimClockFunction setSimClock(SimClockFunction clock)
{
    return installedClock.exchange(clock != nullptr ? clock : &systemClockMicros);
}

int64_t simClockMicros()
{
    return installedClock.load()();
}

} // namespace sim
