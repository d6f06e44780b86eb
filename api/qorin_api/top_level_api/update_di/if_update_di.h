#pragma once

#include "qorin_api/low_level_api/board/board_extras.h"

namespace paramupdatedi {

// A board's digital-input updater (top_level_api/update_di/ and the board families): carries
// the stored DI settings to the hardware. Stateless and made for each update.
class IfUpdateDI {
public:
    virtual ~IfUpdateDI() = default;
    // API result code.
    virtual int updateHardware(int board) = 0;
    // The board's digital channel configuration (channel type 2) for the driver.
    virtual BOARD_CHANNEL_CONFIG getChannelConfig(int board) = 0;
};

} // namespace paramupdatedi
