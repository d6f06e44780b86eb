#pragma once

#include "qorin_api/low_level_api/driver_status.h"

#include <cstdint>

namespace sim {

inline uint32_t boolStatus(bool ok)
{
    return ok ? ApiSuccess : ApiFailed;
}

// Status of the acquisition simulation's error state: 0 success, 1 overflow, else wrong state.
inline uint32_t sampleBufferStatus(uint32_t state)
{
    if (state == 0)
        return ApiSuccess;
    return state == 1 ? ApiOverwrite : ApiFixmeError;
}

} // namespace sim
