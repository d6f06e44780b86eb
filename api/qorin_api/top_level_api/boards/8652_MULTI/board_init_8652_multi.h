#pragma once

#include <cstdint>

namespace boards_8652_multi {

// The initialisation sequences of the standard and the custom-A multi-input board: every
// channel's TCA6424 as outputs, the CMR trims, the ADC reset and the excitation DACs powered
// up; the standard board also pulses its routing expander and sets its channel LEDs. Every
// step runs; the results fold.
int32_t initQorin_8652MULTI(int boardno);
int32_t initQorin_8652MULTI_A(int boardno);

} // namespace boards_8652_multi
