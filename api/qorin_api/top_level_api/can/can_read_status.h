#pragma once

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdint>

namespace can {

// The identifier of the status records a read appends.
inline constexpr uint32_t kStatusFrameIdentifier = 0xFFFFFFFF;

// What a read answers for the driver's status of its frame poll: the FIFO states have codes of
// their own, any other failure delivers nothing without an error.
inline int readStatusResult(uint32_t status)
{
    switch (status) {
    case ApiOverwrite:
        return ERR_STATUS_OVERWRITE;
    case ApiCanIntError:
        return ERR_STATUS_INT;
    case ApiFifoFull:
        return ERR_STATUS_FIFO_FULL;
    default:
        return 0;
    }
}

} // namespace can
