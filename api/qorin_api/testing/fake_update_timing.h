/*
 * Answers timing calls from public fields that a test sets beforehand and logs each call by name
 * through note. Results are independent of the data: output values and register bytes are
 * transferred even when the scripted result is an error. Board numbers are ignored, so all boards
 * share one state.
 */
#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qn_testing {

// A board's timing updater for the tests of its callers: scripted answers, the calls recorded
// by name, the timing-mode questions also counted, the micro-controller bytes in a map.
class FakeUpdateTiming : public param_update_timing::IfUpdateTiming {
public:
    explicit FakeUpdateTiming(bool timingMode = true) : timingMode(timingMode) {}

    // The comma operator logs the call, discards note's 0 and returns the flag.
    bool hasBoardTiming(int) override { return note("hasBoardTiming", 0), timing; }
    bool isBoardInTimingMode(int) override
    {
        ++questions;
        return note("isBoardInTimingMode", 0), timingMode;
    }
    int updateHardware(int) override { return note("updateHardware", hardwareResult); }
    int issueResync(int) override { return note("issueResync", resyncResult); }
    int getTimingState(int, int32_t* out) override
    {
        *out = state;
        return note("getTimingState", stateResult);
    }
    int updateSystemTime(int) override { return note("updateSystemTime", systemTimeResult); }
    int updateAcqStartTimeStruct(int) override { return note("updateAcqStartTimeStruct", startTimeResult); }
    int readMcuRegister(int, uint32_t address, uint8_t* value) override
    {
        *value = mcu[address];
        return note("readMcuRegister", mcuResult);
    }
    int writeMcuRegister(int, uint32_t address, uint8_t value) override
    {
        mcu[address] = value;
        return note("writeMcuRegister", mcuResult);
    }

    bool timing = true;
    // Atomic, as is the question counter, so a test can switch the mode while another thread asks
    // for it.
    std::atomic<bool> timingMode;
    std::atomic<int> questions = 0;
    int hardwareResult = 0;
    int resyncResult = 0;
    int32_t state = 0;
    int stateResult = 0;
    int systemTimeResult = 0;
    int startTimeResult = 0;
    int mcuResult = 0;
    std::map<uint32_t, uint8_t> mcu;
    std::vector<std::string> calls;

private:
    int note(const char* name, int result)
    {
        calls.emplace_back(name);
        return result;
    }
};

} // namespace qn_testing
