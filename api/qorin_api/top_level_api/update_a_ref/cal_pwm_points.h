#pragma once

// The factory calibration of a reference output: pairs of a nominal voltage (the method node's
// "ID<n>" children) and the PWM word measured for it (the calibration node's children of the
// same names), and the word for a voltage on the straight line through them.

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <optional>

using CalPointMap = std::map<float, uint32_t>;

// Adds the pairs of every element child of method whose name begins with "ID" and whose
// partner below baseCal exists; both texts must convert whole (the word may carry a sign, "-n"
// giving 2^32 - n). A pair that does not convert is skipped, a voltage already present keeps
// its word. Always 0.
int readCalPoints(pugi::xml_node method, pugi::xml_node baseCal, CalPointMap& points);

// The unrounded word for the voltage: a listed voltage gives its word, else the line through
// the neighbouring points, or through the two outermost ones beyond either end. Nothing with
// fewer than two points or a voltage that is not a number.
std::optional<double> interpolateCalValue(const CalPointMap& points, float voltage);

struct CalPwm {
    bool ok;
    uint32_t code; // the value rounded half away from zero, as its 32-bit pattern
};
CalPwm interpolateCalPwm(const CalPointMap& points, float voltage);

// The rounded word clamped to 0..max: a word past the register's range would wrap to a far
// other voltage, the nearest end is the sound answer. Nothing where interpolateCalValue gives
// nothing or a value that is not finite.
std::optional<uint32_t> interpolateCalPwmClamped(const CalPointMap& points, float voltage, uint32_t max);
