#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace board_73xx_acc {

// The 73XX accelerometer family's row of the board-family registry.
board_plugins::BoardFamily boardFamily();

} // namespace board_73xx_acc
