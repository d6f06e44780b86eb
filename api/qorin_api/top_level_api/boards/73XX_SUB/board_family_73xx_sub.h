#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_73xx_sub {

// The 73XX sub-module family's row of the board-family registry: its analog-input updater and
// TEDS access (its initialisation sequence sits with the power boards').
board_plugins::BoardFamily boardFamily();

} // namespace boards_73xx_sub
