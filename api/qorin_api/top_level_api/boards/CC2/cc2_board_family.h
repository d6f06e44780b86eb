#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

#include <cstdint>

namespace cc2_board {

// The controller's initialisation has nothing to set up: 0 for every board.
int32_t initChassisController(int board);

// The strategy classes of the second-generation chassis controller (TAT_CTRL_V2, TAT_CTRL_V2A);
// its counter tables sit with the counter updaters of the multi-input family.
board_plugins::BoardFamily boardFamily();

} // namespace cc2_board
