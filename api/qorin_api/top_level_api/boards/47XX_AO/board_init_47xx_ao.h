#pragma once

// The initialisation sequence of the 47XX analog-output board, "initQorin_47xx_AO" of the
// board-init table: the clock path reset, then each output channel's expander pins made
// outputs and its start sequence run by the board's 47XX output updater.

#include <cstdint>

namespace board_47xx_ao {

// The folded result of every channel's steps; a channel whose selection or direction write
// fails is left there. "Singleton not instantiated" without the board manager.
int32_t initQorin_47xx_AO(int board_no);

} // namespace board_47xx_ao
