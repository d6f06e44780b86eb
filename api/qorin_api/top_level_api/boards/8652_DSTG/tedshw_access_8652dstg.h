#pragma once

// The TEDS line of an 8652 strain-gauge channel: the board's one 1-Wire bridge sits on the
// board-level segment, and bits 5-7 of board-level PCA9554 device 2 switch its line to a
// channel's connector (the channel's low three bits). Nothing to undo afterwards. No state.

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace teds {

class TEDSHWAccess_8652dstg final : public TEDSHWAccessCommon {
public:
    // The line to the channel, bits 0-4 of the register kept, then 5 ms for it to settle; a
    // register that cannot be read is not written, and the read's error is answered.
    int32_t prepareHardware(int boardno, int aichnno) override;
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override;
};

} // namespace teds
