#pragma once

// The TEDS line of a 73XX power channel: one DS2482-800 at 0x30 on I2C channel 0 carries the
// four 1-Wire lines of channels 0-3; every other channel number uses line 0.

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace teds {

class TEDSHWAccess_73xxpower : public TEDSHWAccessCommon {
public:
    // The bridge's channel-select command for the channel's line; its result.
    int32_t prepareHardware(int boardno, int aichnno) override;
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override { return 0x10000; }
};

// The DS2482-800 selects line c with the code ((16 c) XOR 0xF0) | c.
uint8_t ds2482ChannelSelectCode(int line);
// Sends that code with the channel-select command 0xC3 to the bridge at 0x30; logs a failure.
int32_t selectBridgeLine(int board, uint32_t channelClockWord, int line);

} // namespace teds
