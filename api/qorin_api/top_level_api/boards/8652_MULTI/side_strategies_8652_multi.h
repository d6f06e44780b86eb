#pragma once

// The small strategies of the 8652 multi-input boards: the identification LED (bits 6 and 7 of
// board-level PCA9554 2, lit low), the CAN termination (bit 3 of PCA9554 0 on channel 0's
// segment, on low) and the TEDS access (each channel's 1-Wire bridge on its own segment,
// nothing to switch around an access). Stateless; the board number comes with every call.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace idled_board {

class IDLEDUpdate_MULTI8652 final : public IfIDLEDUpdate {
public:
    // ERR_IDLEDBOARD_COLOR_SUPPORTED, untouched, above colour 3; the whole output register of
    // device 2 is written, after the segment selection succeeded.
    int UpdateIDLed(int boardno, uint32_t ledcol) override;
};

} // namespace idled_board

namespace param_update_can {

class Qorin8652Multi final : public IfUpdateCan {
public:
    // Every CAN channel's setting lands on the one bit; a byte that cannot be read is not
    // written back (the routing bits would be lost) and the read's error is answered.
    int updateTermination(int board, int channel) override;
};

} // namespace param_update_can

namespace teds {

class TEDSHWAccess_8652multi final : public TEDSHWAccessCommon {
public:
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    // I2C_ChannelBit of the channel: 0 beyond channel 7.
    uint32_t getI2CChannel(int boardno, int aichnno) override;
};

} // namespace teds
