#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"

#include <cstdint>

namespace can {

// The integer parameter query the backend reads the board's sample count with.
using ParamQuery64 = int (*)(int board, int command, int64_t* value);

// The CAN backend of a board, bound to the board table: the board CAN backend for every board.
CanBackendPair createCANBackend(int board, ParamQuery64 query);

} // namespace can
