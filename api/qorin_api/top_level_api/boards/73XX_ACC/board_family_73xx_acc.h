#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_73xx_acc {

// The 73XX accelerometer family's row of the board-family registry: its analog-input and DI
// updaters and its initialisation sequence.
board_plugins::BoardFamily boardFamily();

} // namespace boards_73xx_acc
