#pragma once

// The digital-input updater of the TIRVO I/O board: two DIO bus groups, lines 0-7 (bit 0) and
// lines 8 and up (bit 1), each with its DI bus flag in the record.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

class UpdateDI_TIRVO final : public IfUpdateDI {
public:
    // updateDio_bus_en's result, logged.
    int updateHardware(int board) override;
    // {sum of the two flags, 1 when either is set}, from the flags alone.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;

    // Writes REG_DIO_BUS_EN, also 0; ERR_INTERNAL_ERROR when the write is not confirmed.
    int updateDio_bus_en(int board);
};

} // namespace paramupdatedi
