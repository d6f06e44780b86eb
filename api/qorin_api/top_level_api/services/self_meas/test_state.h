#pragma once

// The state of a self-measurement step. 0 to 3: not finished; from 4 on the order is one of
// severity (a group reports its highest state).

#include <cstdint>
#include <string>

enum TestState : int32_t {
    eTR_Empty = 0,
    eTR_Pending = 1,
    eTR_InProgress = 2,
    eTR_Running = 3,
    eTR_Success = 4,
    eTR_TestNA = 5,
    eTR_OverLimit = 6,
    eTR_Overload = 7,
    eTR_MeasError = 8,
    eTR_HardwareError = 9,
    eTR_SetupError = 10,
    eTR_Failure = 11,
};

// The result text ("True", "OverLimit" ...); "Unknown TestState: <n>" outside the table.
std::string TestStateToString(int32_t state);
// The enumerator text ("eTR_InProgressy" for 2); "Unknwon TestState: <n>" outside the table.
std::string TestStateName(int32_t state);
