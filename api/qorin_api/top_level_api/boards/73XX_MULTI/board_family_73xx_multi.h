#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_73xx_multi {

// The 73XX high-speed multi-input family's row of the board-family registry: its analog-input
// updater with its CMR and C-trim routines, reference output, CAN termination, counter inputs,
// calibration and TEDS accesses, and its initialisation sequence.
board_plugins::BoardFamily boardFamily();

} // namespace boards_73xx_multi
