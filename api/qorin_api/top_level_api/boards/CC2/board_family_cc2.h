#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include <cstdint>

namespace boards_cc2 {

// The controller's initialisation has nothing to set up: 0 for every board.
int32_t initChassisController(int board);

// The chassis controller's row of the board-family registry (TAT_CTRL_V2, TAT_CTRL_V2A): its
// initialisation, CAN termination and counter input tables.
board_plugins::BoardFamily boardFamily();

} // namespace boards_cc2
