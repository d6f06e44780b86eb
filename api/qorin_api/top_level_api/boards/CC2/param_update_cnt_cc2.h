#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_cnt {

// The chassis controller's counters: AUX, the acquisition clock, 50 MHz and the digital inputs
// DI1-DI8, the same on every counter.
class ChannelUpdateCntCC2 : public IfChannelUpdateCnt {
public:
    SourceSelectMap getSourceSelectMap(int) override;
    InversionMap getInversionMap(int) override;
};

} // namespace param_update_cnt
