#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

// The 7324 dV board: the DIO bus of each bank of eight inputs (bit 0 inputs 0-7, bit 1 inputs
// 8-15 of BAR 1 0x40A0) runs while a channel of the bank is used.
class UpdateDI_7324_dV final : public IfUpdateDI {
public:
    int updateHardware(int board) override;
    // {banks on, any bank on}, as the last update stored them.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;
    static int updateReg_DIO_BUS_EN(int board);
};

} // namespace paramupdatedi
