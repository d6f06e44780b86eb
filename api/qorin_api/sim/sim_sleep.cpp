#include "qorin_api/sim/sim_sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sim {

namespace {
void threadSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<SimSleepFunction> installedSleep {&threadSleep};
} // namespace

SimSleepFunction setSimSleep(SimSleepFunction sleep)
{
    return installedSleep.exchange(sleep != nullptr ? sleep : &threadSleep);
}

void simSleepMs(uint32_t milliseconds)
{
    installedSleep.load()(milliseconds);
}

} // namespace sim
