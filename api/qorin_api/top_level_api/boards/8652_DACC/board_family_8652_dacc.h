#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace boards_8652_dacc {

// The 8652 accelerometer family's row of the board-family registry: its analog-input updater,
// reference output and TEDS access.
board_plugins::BoardFamily boardFamily();

} // namespace boards_8652_dacc
