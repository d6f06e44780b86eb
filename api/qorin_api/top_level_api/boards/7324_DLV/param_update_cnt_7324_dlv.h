#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_cnt {

// The counter inputs of the 7324 dLV board's four counters: the encoder inputs A, B and Z, AUX,
// the acquisition and conversion clocks, 50 MHz and the PPS signals.
class ChannelUpdateCnt7324dLV : public IfChannelUpdateCnt {
public:
    // The same table for every channel up to 3 (signed compare); empty above.
    SourceSelectMap getSourceSelectMap(int channel) override;
    InversionMap getInversionMap(int) override;
};

} // namespace param_update_cnt
