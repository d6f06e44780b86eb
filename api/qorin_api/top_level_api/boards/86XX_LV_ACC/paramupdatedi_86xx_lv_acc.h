#pragma once

// The digital-input updater of the 86XX LV ACC board: one DIO bus, switched on (7) while any
// digital line is in use.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

class UpdateDI_86xx_LV_ACC final : public IfUpdateDI {
public:
    // updateReg_DIO_BUS_EN's result, logged.
    int updateHardware(int board) override;
    // {groups of lines 0-5, 6-11 and 12 up with a line in state 1, 1 when any line is}.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;

    // Both DI bus flags cleared, the first set and 7 written when a line's state is not 0, else
    // 0 written; ERR_INTERNAL_ERROR when the write is not confirmed.
    int updateReg_DIO_BUS_EN(int board);
};

} // namespace paramupdatedi
