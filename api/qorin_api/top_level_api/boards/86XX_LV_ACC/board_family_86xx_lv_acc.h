#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_86xx_lv_acc {

// The 86XX LV ACC family's row of the board-family registry: its analog-input updater with the
// C-trim routine, calibration access, counter input tables, DI updater, TEDS access and
// initialisation sequence.
board_plugins::BoardFamily boardFamily();

} // namespace boards_86xx_lv_acc
