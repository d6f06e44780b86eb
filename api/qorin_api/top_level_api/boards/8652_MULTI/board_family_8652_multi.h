#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_8652_multi {

// The 8652 multi-input family's row of the board-family registry: the analog-input updaters of
// the standard and the custom-A board, their initialisation sequences, ID LED, CAN termination
// and TEDS access.
board_plugins::BoardFamily boardFamily();

} // namespace boards_8652_multi
