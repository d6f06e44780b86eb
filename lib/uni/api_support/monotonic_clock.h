#pragma once

#include <cstdint>

namespace uni {

// Microseconds of the system's monotonic clock: never jumps with changes of the wall clock.
uint64_t monotonicMicroseconds();
// The unit of monotonicMicroseconds: 1,000,000.
uint64_t ticksPerSecond();

} // namespace uni
