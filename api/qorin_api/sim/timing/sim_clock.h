#pragma once

#include <cstdint>

namespace sim {

// The wall clock of the simulated boards' time registers: microseconds since 1970-01-01 UTC.
// Tests install a fake.
using SimClockFunction = int64_t (*)();

// Installs a clock (null: the system clock) and returns the previous one.
SimClockFunction setSimClock(SimClockFunction clock);
int64_t simClockMicros();

} // namespace sim
