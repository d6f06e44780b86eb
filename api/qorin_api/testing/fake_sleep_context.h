#pragma once

#include "qorin_api/units/configurable_sleep.h"

#include <strings.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for driver start-up's boardsSimulated flag and QorinConfig (the real QorinConfig
// of the API entry replaces it) and records the sleeps instead of sleeping. Installs itself
// while it exists.
class FakeSleepContext : public IfSleepContext {
public:
    FakeSleepContext() : previous_(setSleepContext(this)) {}
    ~FakeSleepContext() override { setSleepContext(previous_); }
    FakeSleepContext(const FakeSleepContext&) = delete;
    FakeSleepContext& operator=(const FakeSleepContext&) = delete;

    void setBoardsSimulated(bool simulated) { simulated_ = simulated; }
    void setValue(const std::string& key, const std::string& text) { values_[key] = text; }

    bool boardsSimulated() const override { return simulated_; }

    // The configuration's true words, ignoring case.
    bool getBool(const std::string& key) const override
    {
        const auto entry = values_.find(key);
        if (entry == values_.end())
            return false;
        for (const char* word : {"true", "1", "on", "yes"}) {
            if (::strcasecmp(entry->second.c_str(), word) == 0)
                return true;
        }
        return false;
    }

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
    std::map<std::string, std::string> values_;
    mutable std::mutex mutex_;
    mutable std::vector<uint32_t> sleeps_;
};

} // namespace qn_testing
