#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_8652_v {

// The 8652 voltage family's row of the board-family registry: its analog-input updater.
board_plugins::BoardFamily boardFamily();

} // namespace boards_8652_v
