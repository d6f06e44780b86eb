#pragma once

#include "qorin_api/units/rational_scalar.h"

#include <string>

namespace rational_scalar_private {

// Reads the number and the unit word at the start of text (anything behind them is ignored).
// False when the text does not follow the grammar or its number does not fit in 64 bits;
// a zero denominator raises boost::bad_rational.
bool parseNumberAndUnit(const std::string& text, Rational& number, std::string& unitWord);

} // namespace rational_scalar_private
