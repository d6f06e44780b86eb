#pragma once

#include <cstdint>

namespace sim {

// The simulator's waits sleep through this seam; tests install a recorder.
using SimSleepFunction = void (*)(uint32_t milliseconds);

// Installs a sleep (null: the thread sleep) and returns the previous one.
SimSleepFunction setSimSleep(SimSleepFunction sleep);
void simSleepMs(uint32_t milliseconds);

} // namespace sim
