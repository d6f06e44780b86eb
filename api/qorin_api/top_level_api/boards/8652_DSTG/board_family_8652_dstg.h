#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_8652_dstg {

// The 8652 strain-gauge family's row of the board-family registry: its analog-input updater,
// reference output and TEDS access.
board_plugins::BoardFamily boardFamily();

} // namespace boards_8652_dstg
