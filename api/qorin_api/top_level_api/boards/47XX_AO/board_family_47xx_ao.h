#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace board_47xx_ao {

// The 47XX analog-output family's row of the board-family registry.
board_plugins::BoardFamily boardFamily();

} // namespace board_47xx_ao
