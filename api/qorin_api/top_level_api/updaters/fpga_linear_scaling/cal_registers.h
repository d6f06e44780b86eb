#pragma once

// The FPGA's linear-scaling registers of an analog-input channel: the gain register (bits
// 31..24 exponent k, bits 23..0 mantissa m, gain = m / 524287 * 2^k) and the 24-bit offset
// register in ADC counts. Results are API result codes.

#include <cstdint>
#include <string_view>

namespace cal {

// The offset in ADC counts as the offset register holds it: truncated toward zero, clamped
// to 0x7FFFFF and 0x800000, negative values as 0xFFFFFF - |value|; NaN gives 0.
uint32_t floatToReg24(float value);

// Whether a board of this internal name and firmware revision has the exponent field.
bool supportsGainExponent(std::string_view internalName, uint32_t firmwareRevision);
// The same for a board of the board manager, with the firmware revision of its record.
bool supportsGainExponent(int board);

// The gain register value of the gain; ERROR_AI_RANGE_NOT_VALID when the gain needs more
// than 14 halvings or the mantissa saturates (the value is still stored), ERR_INTERNAL_ERROR
// for a null out pointer.
int determineGainRegisterVal(int nBoardNo, float desiredGain, uint32_t* gain_register_value);
// The same with the board's exponent support given.
int determineGainRegisterVal(bool exponentField, float desiredGain, uint32_t* gain_register_value);

// Gain register (BAR 1, 0x104 + 8 * chn_no), then offset register (0x100 + 8 * chn_no);
// ERR_INTERNAL_ERROR when a write fails (after a failed gain write the offset is not written).
int writeFPGAGainOffsetRegister(int board_no, int chn_no, uint32_t gain_register_value, uint32_t offset_register_value);

} // namespace cal
