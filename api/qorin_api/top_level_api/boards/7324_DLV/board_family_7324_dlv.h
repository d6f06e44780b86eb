#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace boards_7324_dlv {

// The 7324 dLV family's row of the board-family registry: the 16- and 32-channel AI updaters,
// the reference-output, CAN termination, counter-input, DI and ID LED updaters and the
// initialisation sequence.
board_plugins::BoardFamily boardFamily();

} // namespace boards_7324_dlv
