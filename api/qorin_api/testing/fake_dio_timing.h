#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for a board's digital-output backend (the discrete I/O access replaces it):
// records every call as text and answers one scripted result.
class FakeDiscretAccess : public discret::IfDiscretAccess {
public:
    int set(int channel) override
    {
        calls.push_back("set " + std::to_string(channel));
        return result;
    }
    int clear(int channel, bool force) override
    {
        calls.push_back("clear " + std::to_string(channel) + (force ? " force" : ""));
        return result;
    }
    int setGroup(int group, uint32_t value) override
    {
        calls.push_back("group " + std::to_string(group) + " " + std::to_string(value));
        return result;
    }

    int result = 0;
    std::vector<std::string> calls;
};

// Stands in for a board's timing updater (the timing updaters replace it): scripted answers,
// the calls recorded by name.
class FakeUpdateTiming : public param_update_timing::IfUpdateTiming {
public:
    bool hasBoardTiming(int) override { return note("hasBoardTiming", 0), timing; }
    bool isBoardInTimingMode(int) override { return note("isBoardInTimingMode", 0), timingMode; }
    int issueResync(int) override { return note("issueResync", resyncResult); }
    int getTimingState(int, void* out) override
    {
        *static_cast<int32_t*>(out) = state;
        return note("getTimingState", stateResult);
    }
    int updateSystemTime(int) override { return note("updateSystemTime", systemTimeResult); }
    int updateAcqStartTimeStruct(int) override { return note("updateAcqStartTimeStruct", startTimeResult); }

    bool timing = true;
    bool timingMode = true;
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
