#pragma once

// The counter inputs of the high-speed multi-input board: its two counters take the analog
// comparator outputs of AI3/AI7 and AI4/AI8 crosswise, the acquisition clock and 50 MHz. The
// comparator levels' registers are signalLevelRegisters73xxMulti() (param_update_channels/).

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_cnt {

class ChannelUpdateCntHSMulti : public IfChannelUpdateCnt {
public:
    // Channel 0 or 1; empty for every other channel (signed compare).
    SourceSelectMap getSourceSelectMap(int channel) override;
    InversionMap getInversionMap(int) override;
};

} // namespace param_update_cnt
