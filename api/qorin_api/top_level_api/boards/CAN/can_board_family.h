#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace can_board {

// The strategy classes of the CAN board (TAT_CAN).
board_plugins::BoardFamily boardFamily();

} // namespace can_board
