#pragma once

// The TEDS access of the TIRVO I/O board: before the common TEDS work, the channel's line is
// selected on the board's eight-channel 1-Wire bridge (0x30, channel-clock word 1).

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

namespace teds {

class TEDSHWAccess_Tirvo final : public TEDSHWAccessCommon {
public:
    // The option bits this board's chips are read and cached under.
    int32_t getReadOptions() override { return 8; }
    // The bridge's Channel Select of channel modulo 8; its result, logged.
    int32_t prepareHardware(int boardno, int aichnno) override;
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override { return 1; }
};

} // namespace teds
