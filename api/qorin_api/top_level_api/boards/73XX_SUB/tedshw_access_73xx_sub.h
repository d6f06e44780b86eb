#pragma once

// The TEDS line of a 73XX sub-module channel: one DS2482-800 at 0x30 on I2C channel 0 carries
// the eight 1-Wire lines, one per channel (channel numbers wrap at 8).

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace teds {

class TEDSHWAccess_73xx_sub : public TEDSHWAccessCommon {
public:
    // The bridge's channel-select command for the channel's line; its result.
    int32_t prepareHardware(int boardno, int aichnno) override;
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override { return 0x10000; }
};

} // namespace teds
