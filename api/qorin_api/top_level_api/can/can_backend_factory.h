#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"

#include <cstdint>

namespace can {

// The integer parameter query the board CAN backend reads the board's sample count with.
using ParamQuery64 = int (*)(int board, int command, int64_t* value);

// The CAN backend of a board, by its board type: the CAN-FD backend on TAT_CAN_FD boards, the
// board CAN backend on every other type; one object behind both pointers. Throws "Singleton
// not instantiated" without the board manager.
CanBackendPair createCANBackend(int board, ParamQuery64 query);

} // namespace can
