#pragma once

// The TEDS line of an 86XX LV ACC channel: its DS2482 bridge sits behind the channel's
// multiplexer port. An IEPE channel is switched to its TEDS-scan input for the access and
// back afterwards. One access is open at a time per board: its state is held between the
// preparation and the restoration (the TEDS entry points run under the API mutex).

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace teds {

class TEDSHWAccess_86xx_LV_ACC final : public TEDSHWAccessCommon {
public:
    // ERR_AI_CHANNEL_NOT_VALID, before anything, for a channel without a route; for an IEPE
    // channel the update's error (no wait, no selection), ERR_INTERNAL_ERROR without an analog
    // updater; else the multiplexer selection's result.
    int32_t prepareHardware(int boardno, int aichnno) override;
    // An IEPE preparation: the input type back and the channel updated (whose expander write
    // releases the port); otherwise the port released.
    int32_t restoreHardware(int boardno, int aichnno) override;
    // The route's channel word; 0 for a channel without a route.
    uint32_t getI2CChannel(int boardno, int aichnno) override;

    bool preparedIEPE() const { return TEDSPreparedIEPE; }
    int32_t savedType() const { return savedInputType; }

private:
    bool TEDSPreparedIEPE = false;
    int32_t savedInputType = 0;
};

} // namespace teds
