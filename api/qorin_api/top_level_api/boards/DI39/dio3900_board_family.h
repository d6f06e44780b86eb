#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace dio3900_board {

// The strategy classes of the DIO3900 digital I/O board (TAT_DI39).
board_plugins::BoardFamily boardFamily();

} // namespace dio3900_board
