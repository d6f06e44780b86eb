#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace param_update_timing {

// The board's timing updater by its "Updater/TimingUpdateType" (letter case ignored): the V3
// and legacy updaters built here, the families' from the board-family registry's row that
// answers the value; the legacy updater for any other text or none. Empty for a board number
// above 128.
std::shared_ptr<IfUpdateTiming> createUpdateTiming(int board_no);

} // namespace param_update_timing
