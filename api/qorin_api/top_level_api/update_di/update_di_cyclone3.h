#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdatedi {

// "DiUpdate_Base": bus enables, glitch filters and directions in the BAR 1 digital line
// registers.
class UpdateDI_Cyclone3 final : public IfUpdateDI {
public:
    int updateHardware(int board) override;
    // {buses enabled, 4}.
    BOARD_CHANNEL_CONFIG getChannelConfig(int board) override;

    // The steps of updateHardware, in its order.
    static int updateDio_bus_en(int board);
    static int updateDio_filter_set(int board);
    static int updateDio_bus_con1_2(int board);
};

} // namespace paramupdatedi
