#pragma once

// The value text of the AI channel getters: a stored number, or the word it stands for.

#include <cstdint>
#include <string>

// kind is a dictionary kind shifted into the upper 16 bits (0x20000 for the low-pass filter
// types), or 0 / 0xffff0000 for no particular kind. The value truncated toward zero (NaN and
// magnitudes from 2^63 on give 0), cut to 32 bits, names its word of the kind; without a kind
// only the words of every kind ("PARAM_NOT_USED", "Off", "Auto" ...) are named, so that a
// number such as 65537 stays a number. Any other value prints as "%0.7G" prints it (1.5,
// 1E-05, 1.234568E+07).
std::string FormatAIPropValue(int32_t kind, float value);
// The same for a double, printed as "%.17g".
std::string FormatAIPropValueDouble(int32_t kind, double value);

// The code a stored number stands for: the low 32 bits of the value truncated toward zero; 0
// for NaN and magnitudes from 2^63 on.
uint32_t aiValueCode(double value);
