#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace canfd_board {

// The strategy classes of the CAN-FD board (TAT_CAN_FD).
board_plugins::BoardFamily boardFamily();

} // namespace canfd_board
