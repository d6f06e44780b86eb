#pragma once

#include <cstdint>

namespace sim {

// Time since the acquisition start of a simulated board, in the given units per second.
using BoardElapsedTimeSource = uint64_t (*)(uint32_t boardNumber, uint64_t unitsPerSecond);

// Stand-in seam: the acquisition time base of the asynchronous stream simulation installs
// its source here when it lands; until then (and with null) the time is 0. Tests install a
// fake clock. Returns the previous source.
BoardElapsedTimeSource setBoardElapsedTimeSource(BoardElapsedTimeSource source);
uint64_t boardElapsedTime(uint32_t boardNumber, uint64_t unitsPerSecond);

} // namespace sim
