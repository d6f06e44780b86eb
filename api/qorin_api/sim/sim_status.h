#pragma once

#include <cstdint>

namespace sim {

// Driver status values the simulator answers.
enum SimStatus : int {
    ApiSuccess = 512,
    ApiFailed = 513,
    ApiNullParam = 517,
    ApiOverwrite = 544,
    ApiMemoryError = 769,
    ApiFixmeError = 772,
};

inline int boolStatus(bool ok)
{
    return ok ? ApiSuccess : ApiFailed;
}

// Status of the acquisition simulation's error state: 0 success, 1 overflow, else wrong state.
inline int sampleBufferStatus(uint32_t state)
{
    if (state == 0)
        return ApiSuccess;
    return state == 1 ? ApiOverwrite : ApiFixmeError;
}

} // namespace sim
