#pragma once

// The digital-input updater of the 47XX analog-output board: switches on the DIO bus groups
// (lines 0-7, 8-15, 16 and up) that hold a used DI channel and keeps the record's two DI bus
// flags (`m_di_bus`: lines 0-7 and lines 16 and up; lines 8-15 reach neither).

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

class UpdateDI_47xx_ao final : public IfUpdateDI {
public:
    // updateDio_bus_en's result, logged.
    int updateHardware(int board) override;
    // {number of groups with a used channel, 1 when any channel is used}, from the channels'
    // Used bytes alone.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;

    // Writes REG_DIO_BUS_EN, also 0; ERR_INTERNAL_ERROR when the write is not confirmed.
    int updateDio_bus_en(int board);
};

} // namespace paramupdatedi
