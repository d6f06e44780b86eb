#pragma once

// The TEDS line of the 5138 LV boards: one 1-Wire bridge for the eight channels, its line
// switched by three select lines, bits 6 and 7 of two PCA9554A expanders (indices 1 and 3)
// whose other bits serve other functions.

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

namespace teds {

class TEDSHWAccess_5138lv : public TEDSHWAccessCommon {
public:
    // The select lines of the channel's low three bits, then 5 ms. Both expanders are read
    // and written even after a failure; one whose read failed is not written (its other bits
    // are unknown). The folded result of the four steps.
    int32_t prepareHardware(int boardno, int aichnno) override;
    // The lines keep the last channel.
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override { return kBridgeChannelWord; }

    static constexpr uint32_t kBridgeChannelWord = 0x08000000;
};

} // namespace teds
