#pragma once

// The counter input tables without board-family knowledge, and the factory that chooses a
// board's tables from "Updater/CntUpdateType".

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace param_update_cnt {

// The standard tables ("CntUpdate_Base", "_DI", "_STD", "_CNT", "_DACC", "CntUpdate_CAN_FD"). Both
// variants here answer the same for every board and channel, so they keep no board number.
class ChannelUpdateCntStd : public IfChannelUpdateCnt {
public:
    SourceSelectMap getSourceSelectMap(int channel) override;
    InversionMap getInversionMap(int channel) override;
};

// Every input selects code 0.
class ChannelUpdateCntNone : public IfChannelUpdateCnt {
public:
    SourceSelectMap getSourceSelectMap(int) override { return {}; }
    InversionMap getInversionMap(int) override { return {}; }
};

// The board's tables; empty without "BoardSetup/BaseBoard", without the key or for a value the
// table does not name. A family class no registered family provides gives the empty tables.
// std::runtime_error "Singleton not instantiated" without the board manager.
std::shared_ptr<IfChannelUpdateCnt> createChannelUpdateCnt(int board);

} // namespace param_update_cnt
