#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace peltra_board {

// The strategy classes of the PELTRA compact system's TIRVO I/O board (TAT_PELTRA).
board_plugins::BoardFamily boardFamily();

} // namespace peltra_board
