#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_can {

// The bus termination of the chassis controller's four CAN channels: bit 8c + 4 of BAR 1
// register 0x602C, set for termination on.
class ChassisController2 final : public IfUpdateCan {
public:
    // 0; a channel above 3 rewrites the register unchanged. ERR_GET_VALUE, nothing written, when
    // the register cannot be read; ERR_INTERNAL_ERROR when the write is not confirmed.
    int updateTermination(int board, int channel) override;
};

} // namespace param_update_can
