#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace param_update_timing {

// The board's timing updater by its "Updater/TimingUpdateType" (letter case ignored); the
// legacy updater for any other text or none. Empty for a board number above 128.
std::shared_ptr<IfUpdateTiming> createUpdateTiming(int board_no);

} // namespace param_update_timing
