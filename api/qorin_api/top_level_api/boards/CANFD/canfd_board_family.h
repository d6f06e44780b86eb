#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace canfd_board {

// The strategy classes of the CAN-FD board (TAT_CAN_FD).
board_plugins::BoardFamily boardFamily();

} // namespace canfd_board
