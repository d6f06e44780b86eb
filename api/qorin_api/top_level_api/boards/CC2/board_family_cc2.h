#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace boards_cc2 {

// The chassis controller's row of the board-family registry: its counter input tables.
board_plugins::BoardFamily boardFamily();

} // namespace boards_cc2
