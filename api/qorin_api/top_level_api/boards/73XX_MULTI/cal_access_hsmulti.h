#pragma once

// The calibration access of the high-speed multi-input boards: their logical AI channels are
// interleaved over base and expansion board, so a channel's gain and offset registers are
// those of its hardware channel.

#include "qorin_api/top_level_api/cal/cal_access_base.h"

namespace cal {

class CalAccess_HighSpeedMulti : public CalAccessBase {
public:
    // The channel's hardware channel (0, 4, 1, 5, 2, 6, 3, 7 on an eight-channel board, itself
    // on a four-channel one); a channel the board does not place maps to itself. Always 0;
    // "Singleton not instantiated" without the board manager.
    int getRegisterChannel(int board, int channel, int* registerChannel) override;
};

} // namespace cal
