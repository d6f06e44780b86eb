#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

// The 73XX accelerometer board: its three DIO bus enables (BAR 1 0x40A0 bits 0-2) switch
// together while any DI channel is in use.
class UpdateDI_73xx_ACC final : public IfUpdateDI {
public:
    int updateHardware(int board) override;
    // {banks of eight with a channel of Used 1, any of them}, from the channel settings.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;
    static int updateReg_DIO_BUS_EN(int board);
};

} // namespace paramupdatedi
