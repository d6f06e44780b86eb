#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace can_board {

// The strategy classes of the CAN board (TAT_CAN).
board_plugins::BoardFamily boardFamily();

} // namespace can_board
