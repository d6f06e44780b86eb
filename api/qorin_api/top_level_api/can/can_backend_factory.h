#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"

#include <cstdint>

namespace can {

// The integer parameter query the board CAN backend reads the board's sample count with.
using ParamQuery64 = int (*)(int board, int command, int64_t* value);

// The CAN backend of a board, by its board type: the SocketCAN backend on TAT_PELTRA boards
// (with the mock access while the boards are simulated), the CAN-FD backend on TAT_CAN_FD
// boards, the board CAN backend on every other type; one object behind both pointers. Throws
// "Singleton not instantiated" without the board manager (and, on TAT_PELTRA, without the
// simulator).
CanBackendPair createCANBackend(int board, ParamQuery64 query);

} // namespace can
