#pragma once

#include "qorin_api/low_level_api/board_access/simulation_can_frame.h"

#include <cstddef>
#include <string>

// One line of a CAN data file: "0x<id>[*] <seconds> [<byte> ...]", up to 64 data bytes of
// one or two hexadecimal digits. True with frame filled; false (logged) leaves frame as it was.
// Safe from any thread.
bool parseCan(SIMULATION_CAN_FRAME& frame, const std::string& line);

namespace sim {
// The expression a line must match, and its number of capture groups.
const std::string& canLineExpression();
std::size_t canLineGroupCount();
} // namespace sim
