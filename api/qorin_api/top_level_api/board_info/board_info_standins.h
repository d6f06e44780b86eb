#pragma once

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <cstdint>

// Rows of the board-info table whose handlers belong to modules not built yet: each answers
// ERR_FUNCTION_NOT_IMPLEMENTED and changes nothing, in whatever handler form the row has.

// Stand-in: the board hardware checks (SetDataTransferCheck, GetHardwareCheck, SetI2CCheck,
// GetCANCheckResult ... of the hardware-check framework) replace it.
template <class... Arguments>
int32_t hardwareCheckNotBuilt(Arguments...)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}
