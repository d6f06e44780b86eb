#pragma once

// The front-end chips of a TIRVO I/O board's analog channels, four behind each of the board's
// two I2C multiplexers: per channel a TCA6408 expander (0x40) and a TPL0401A potentiometer
// (0x5C). Both writes open the channel's multiplexer port and close every port afterwards; a
// port that cannot be opened gives RESULT_MUX_SELECT_FAILED and no device write.

#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"

#include <cstdint>

namespace param_update_tirvo {

inline constexpr uint8_t kFrontEndExpander = 0x40;
inline constexpr uint8_t kCmrPotentiometer = 0x5C;
inline constexpr uint32_t kTirvoI2cWord = 1;

// Multiplexer 0xE0 port ch for channels 0-3, 0xE2 port ch - 4 above.
I2CMuxPath getTirvoI2CMuxPath(int channel);

// The image's low byte to the expander's output register.
int32_t updateTCA6408(const int& board, const I2CMuxPath& path, uint64_t image);
// The wiper of the potentiometer.
int32_t updateTPL0401(const int& board, const I2CMuxPath& path, uint8_t value);

} // namespace param_update_tirvo
