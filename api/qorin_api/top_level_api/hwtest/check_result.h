#pragma once

#include <cstdint>
#include <string>

// The result of a board-level hardware check, as its result documents print it in "Passed".
enum CheckResult : int32_t {
    eCR_OverLimit = 0,
    eCR_UnknownText = 1,
    eCR_Undone = 2,
    eCR_True = 3,
    eCR_False = 4,
    eCR_SetupError = 5,
    eCR_HardwareError = 6,
    eCR_NA = 7,
    eCR_Success = 8,
    eCR_Failure = 9,
    eCR_Timeout = 10,
};

// "UnknownText" for values outside the table, negative ones included.
std::string CheckResultToString(int32_t result);
