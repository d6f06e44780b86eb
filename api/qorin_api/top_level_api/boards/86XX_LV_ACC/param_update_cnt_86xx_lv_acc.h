#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_cnt {

// The 86XX LV ACC board's counter 0: the AI1 comparator, the acquisition clock and 50 MHz. The
// comparator level's registers are signalLevelRegisters86xxLvAcc() (param_update_channels/).
class ChannelUpdateCnt_86XX_LV_ACC : public IfChannelUpdateCnt {
public:
    // Empty for every channel but 0.
    SourceSelectMap getSourceSelectMap(int channel) override;
    InversionMap getInversionMap(int) override;
};

} // namespace param_update_cnt
