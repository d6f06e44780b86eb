#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_73xx_power {

// The 73XX power family's row of the board-family registry, both revisions: analog-input
// updaters with their trims, calibration and TEDS accesses, reference output and the
// initialisation sequences (the sub-module board's among them).
board_plugins::BoardFamily boardFamily();

} // namespace boards_73xx_power
