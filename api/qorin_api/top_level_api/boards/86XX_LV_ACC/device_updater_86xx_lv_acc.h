#pragma once

// The chip routines of one 86XX LV ACC analog channel and its field of the board's mode
// register. No lock: the callers (parameter updates under the API mutex, a board's own
// initialisation) keep other traffic off the board's bus between a select and its deselect.

#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"

#include <bitset>
#include <cstdint>
#include <functional>

namespace boards_86xx_lv_acc {

// REG_AI_MODE_BITS (BAR 1): channel n owns bits 4n to 4n + 3.
inline constexpr uint32_t kModeBitsRegister = 0x40C0;

// Changes the 24-bit output image in place (bit n is pin n); an API result code.
using TCA6424Image = std::bitset<24>;
using TCA6424Modifier = std::function<int32_t(TCA6424Image& image)>;

// Selects the route (a positive select result is returned, no DAC write) and writes the low
// 16 bits of value to the MCP4725; the multiplexer is left selected.
int32_t updateMCP4725(const int& board, const I2CMuxPath& route, int value);
// Read (unless skipRead: the image starts at 0), modify, write; a read error ends it before the
// modifier, a modifier error still writes. The route is deselected on every path.
int32_t updateTCA6424(const int& board, const I2CMuxPath& route, const TCA6424Modifier& modify, bool skipRead);
// Field 8 for IEPE (4), 0 for ModeOff (55), else 4. ERR_GET_VALUE, nothing written, when the
// register cannot be read; ERR_INTERNAL_ERROR when the write is refused.
int32_t updateChannelModeBits(const int& board, const int& channel, int mode);

} // namespace boards_86xx_lv_acc
