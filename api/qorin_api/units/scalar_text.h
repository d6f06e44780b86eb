#pragma once

#include "qorin_api/units/scalar.h"
#include "qorin_api/units/unit_registry.h"

#include <optional>
#include <string>
#include <utility>

// Values with units as property texts: '5 mV', '-1.5e3V', '-10..10 V', "Auto". A null lookup
// accepts no symbols; otherwise only the category-neutral "Off" and "Auto" are taken, as
// {value, UNIT_PLAIN}. A number without unit carries UNIT_INVALID.

// out on success, null on failure; *out starts as {0.0, UNIT_INVALID}. The number is decimal,
// its exponent marker followed by digits; whatever follows it is the unit: "5e V", "5..-5 V"
// and a unit name the unit table does not know fail. Blanks behind the unit are dropped.
Scalar* parseScalarText(Scalar* out, const char* text, fpFloatStringLookup lookup);
// The whole text one decimal number, or a symbol; *out starts as 0.
float* parseFloatText(float* out, const char* text, fpFloatStringLookup lookup);
// {0.0, UNIT_INVALID} on failure.
Scalar parseScalar(const char* text, fpFloatStringLookup lookup);
// A number in `unit`: given bare (taken as in `unit`), or with a unit of its quantity, converted
// from it. nullopt for any other text, a unit the table lacks or one of another quantity.
std::optional<float> parseNumberIn(const char* text, int32_t unit);

// Two values joined by ".."; a single value x means -x..x; a bound without unit takes the
// other's. The first output is never above the second. low on success, null on failure (both
// outputs then stay {0.0, UNIT_INVALID}).
Scalar* parseScalarRangeText(Scalar* low, Scalar* high, const std::string& text, fpFloatStringLookup lookup);
// {minimum, maximum}; the invalid pair and ok = false on failure (a null ok always fails).
std::pair<Scalar, Scalar> parseScalarRange(const std::string& text, fpFloatStringLookup lookup, bool* ok);
std::pair<Scalar, Scalar> parseScalarRange(const std::string& text, fpFloatStringLookup lookup);
// The float form: a special value fills both bounds.
float* parseFloatRangeText(float* low, float* high, const char* text, fpFloatStringLookup lookup);

// "%G %s": 1.5 mV, 1E-07 V.
std::string formatScalar(const Scalar& scalar);
// "low..high" in the larger of the two units, whose name goes to unitText; plain numbers
// when neither is valid; empty when only one is, or the kinds differ.
std::string formatScalarRangeText(const Scalar& a, const Scalar& b, std::string& unitText);
// The range text followed directly by the unit: -10..10V.
std::string formatScalarRange(const Scalar& a, const Scalar& b);

// A sub-item asking for its value in a unit: "<prefix>[asUnit(<unit>)]", the prefix in any
// case, the rest exactly; "NoUnit" (any case) asks for the stored number. Special values
// pass unconverted. 0, or 100009 (ERR_COMMAND_INVALID) for another text, an unknown unit or
// a unit of another kind.
int32_t parseAsUnitAnnotation(const std::string& prefix, const char* text, const Scalar& value, float* out);
