#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for a board's timing updater (the timing updaters replace it): scripted answers,
// the calls recorded by name, the timing-mode questions also counted.
class FakeUpdateTiming : public param_update_timing::IfUpdateTiming {
public:
    explicit FakeUpdateTiming(bool timingMode = true) : timingMode(timingMode) {}

    bool hasBoardTiming(int) override { return note("hasBoardTiming", 0), timing; }
    bool isBoardInTimingMode(int) override
    {
        ++questions;
        return note("isBoardInTimingMode", 0), timingMode;
    }
    int issueResync(int) override { return note("issueResync", resyncResult); }
    int getTimingState(int, void* out) override
    {
        *static_cast<int32_t*>(out) = state;
        return note("getTimingState", stateResult);
    }
    int updateSystemTime(int) override { return note("updateSystemTime", systemTimeResult); }
    int updateAcqStartTimeStruct(int) override { return note("updateAcqStartTimeStruct", startTimeResult); }

    bool timing = true;
    std::atomic<bool> timingMode;
    std::atomic<int> questions = 0;
    int resyncResult = 0;
    int32_t state = 0;
    int stateResult = 0;
    int systemTimeResult = 0;
    int startTimeResult = 0;
    std::vector<std::string> calls;

private:
    int note(const char* name, int result)
    {
        calls.emplace_back(name);
        return result;
    }
};

} // namespace qn_testing
