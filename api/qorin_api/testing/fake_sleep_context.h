#pragma once

#include "qorin_api/units/configurable_sleep.h"

#include <mutex>
#include <vector>

namespace qn_testing {

// Stands in for driver start-up's boardsSimulated flag (driver start-up replaces it) and
// records the sleeps instead of sleeping. Installs itself while it exists.
class FakeSleepContext : public IfSleepContext {
public:
    FakeSleepContext() : previous_(setSleepContext(this)) {}
    ~FakeSleepContext() override { setSleepContext(previous_); }
    FakeSleepContext(const FakeSleepContext&) = delete;
    FakeSleepContext& operator=(const FakeSleepContext&) = delete;

    void setBoardsSimulated(bool simulated) { simulated_ = simulated; }

    bool boardsSimulated() const override { return simulated_; }

    void sleepMs(uint32_t milliseconds) const override
    {
        const std::lock_guard lock(mutex_);
        sleeps_.push_back(milliseconds);
    }

    std::vector<uint32_t> sleeps() const
    {
        const std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    IfSleepContext* previous_;
    bool simulated_ = false;
    mutable std::mutex mutex_;
    mutable std::vector<uint32_t> sleeps_;
};

} // namespace qn_testing
