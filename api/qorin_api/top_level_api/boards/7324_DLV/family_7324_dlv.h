#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace board_7324_dlv {

// The 7324 family's row of the board-family registry.
board_plugins::BoardFamily boardFamily();

} // namespace board_7324_dlv
