#pragma once

// The initialisation sequence of the 7324 family boards ("initQorin_7324_Family"): the TCA6424
// at 0x44 on I2C channel 0 as outputs pulsed once, the TMP112 at 0x90 on channel 1, and the ID
// LED in state 2. Every step runs unless named; the results fold.

#include <cstdint>

namespace boards_7324_dlv {

// An error of the direction write skips only the pulse.
int32_t initQorin_7324_Family(int boardno);

} // namespace boards_7324_dlv
