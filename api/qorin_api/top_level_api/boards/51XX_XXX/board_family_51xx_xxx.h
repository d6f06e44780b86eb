#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_51xx_xxx {

// The 51XX low-voltage family's row of the board-family registry: the LV and L1B analog-input
// updaters, the reference output and the 5138 LV TEDS access.
board_plugins::BoardFamily boardFamily();

} // namespace boards_51xx_xxx
