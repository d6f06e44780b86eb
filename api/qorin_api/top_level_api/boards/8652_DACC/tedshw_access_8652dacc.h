#pragma once

// The TEDS line of an 8652 accelerometer channel: the board's one 1-Wire bridge sits on the
// board-level segment. For an access the channel's front end (its PCA9535, device = channel)
// goes into a TEDS state, excitation current off and fixed range bits, in two steps 5 ms apart,
// and the board's 1-Wire path (bit 6 of PCA9554 device 2) is cleared; restoring takes the
// front end back through the range group's intermediate word. The saved port is held between
// the two, so TEDS accesses to one board must not overlap (they run under the API mutex).

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <cstdint>

namespace teds {

class TEDSHWAccess_8652dacc final : public TEDSHWAccessCommon {
public:
    // ERR_BOARD_NOT_FOUND / ERR_AI_CHANNEL_NOT_VALID, untouched, outside boards 0-128 and
    // channels 0-31. Every step runs; the results are folded. A port that cannot be read keeps
    // the one saved before; a 1-Wire path byte that cannot be read is not written back.
    int32_t prepareHardware(int boardno, int aichnno) override;
    // The saved port with the switching bit of the channel's range group, 5 ms, the saved
    // port; then the 1-Wire path set again. As prepareHardware for the checks and failures.
    int32_t restoreHardware(int boardno, int aichnno) override;
    uint32_t getI2CChannel(int, int) override;

private:
    uint16_t savedPortWord = 0;
};

} // namespace teds
