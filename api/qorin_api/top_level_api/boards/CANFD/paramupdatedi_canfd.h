#pragma once

// The digital-input updater of the CAN-FD board: switches on the DIO bus groups of eight lines
// that hold a used DI channel (bit g for lines 8g to 8g+7, bit 7 for lines 56 and up) and keeps
// the record's two DI bus flags (any channel used; 32 or more channels used).

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

class UpdateDI_CANFD final : public IfUpdateDI {
public:
    // updateDio_bus_en's result, logged.
    int updateHardware(int board) override;
    // {sum of the two flags, 1 when either is set}, from the flags alone.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;

    // Writes REG_DIO_BUS_EN, also 0; ERR_INTERNAL_ERROR when the write is not confirmed.
    int updateDio_bus_en(int board);
};

} // namespace paramupdatedi
