#pragma once

// The TEDS line of a high-speed multi-input channel: its 1-Wire bridge sits behind the
// channel's port of the front-end multiplexer. An IEPE channel is switched to its TEDS-scan
// input for the access and back afterwards. The state of one access is held between its
// preparation and its restoration, so accesses to one board must not overlap (the TEDS entry
// points run under the API mutex).

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace teds {

class TEDSHWAccess_hsmulti : public TEDSHWAccessCommon {
public:
    // ERR_AI_CHANNEL_NOT_VALID, before anything, for a channel the board does not place; an IEPE
    // channel's update error (no 20 ms wait, no selection), ERR_INTERNAL_ERROR without an analog
    // updater; else the multiplexer selection's result.
    int32_t prepareHardware(int boardno, int aichnno) override;
    // Only after a switched preparation: the channel's input type back and the channel updated
    // (ERR_INTERNAL_ERROR, nothing changed, without an analog updater).
    int32_t restoreHardware(int boardno, int aichnno) override;
    // The channel word of the channel's front end; 0 for a channel the board does not place.
    uint32_t getI2CChannel(int boardno, int aichnno) override;

    bool isScanSwitched() const { return m_iepe_scan_active; }

private:
    bool m_iepe_scan_active = false;
    int32_t m_saved_input_type = 0;
};

} // namespace teds
