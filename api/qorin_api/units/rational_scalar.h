#pragma once

#include "qorin_api/units/unit_table.h"

#include <boost/rational.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

using Rational = boost::rational<int64_t>;

// An exact value: a ratio of 64-bit integers in lowest terms with a unit code.
// Arithmetic that does not fit in 64 bits raises std::overflow_error instead of wrapping.
class RationalScalar {
public:
    RationalScalar() = default;
    RationalScalar(Rational value, int32_t unit) : value_(value), unit_(unit) {}

    const Rational& value() const { return value_; }
    int32_t unit() const { return unit_; }
    bool isValid() const { return unit_ != UNIT_INVALID && unit_ != UNIT_PLAIN; }
    bool hasKind(int32_t code) const { return (code & UNIT_KIND_MASK) == (unit_ & UNIT_KIND_MASK); }

    // Rescales by the exponents exactly and relabels; kinds are not compared.
    RationalScalar convertTo(int32_t code) const;

    // -1, 0 or 1; -1 for invalid codes or different kinds.
    int compare(const RationalScalar& other) const;
    bool operator==(const RationalScalar& other) const { return compare(other) == 0; }
    bool operator!=(const RationalScalar& other) const { return compare(other) != 0; }
    bool operator<(const RationalScalar& other) const { return compare(other) < 0; }
    bool operator>(const RationalScalar& other) const { return compare(other) > 0; }
    bool operator<=(const RationalScalar& other) const { return compare(other) <= 0; }
    bool operator>=(const RationalScalar& other) const { return compare(other) >= 0; }

    // '1/3 Hz', '-2.50mV', '7 kHz'; a text that does not follow the grammar gives
    // {0/1, UNIT_INVALID}, a zero denominator raises boost::bad_rational.
    static RationalScalar parse(const std::string& text);
    // The number of text in the unit named by unitText; a unit word in text is ignored.
    static RationalScalar parseWithUnit(const std::string& text, const std::string& unitText);

private:
    Rational value_ {0};
    int32_t unit_ = UNIT_INVALID;
};

// Decimal ("%.6f" without trailing zeros: 0.333333 Hz, 3. V) unless the stream was switched
// to fractions (1/3 Hz); whole numbers print as integers in both.
std::ostream& operator<<(std::ostream& out, const RationalScalar& value);
std::ostream& rationalAsFraction(std::ostream& out);
std::ostream& rationalAsDecimal(std::ostream& out);

// A value as a whole number of resolution steps.
struct QuantizedValue {
    int64_t steps = 0;
    RationalScalar resolution;
    std::optional<int32_t> unit;

    // The nearest multiple of the resolution, in the unit of the quantized value.
    RationalScalar toRationalScalar() const;
};

struct QuantizedFloat {
    int64_t steps = 0;
    float resolution = 0.0f;
    std::optional<int32_t> unit;

    float toFloat() const { return static_cast<float>(steps) * resolution; }
};

// Steps rounded to nearest, halves away from zero. A zero resolution raises boost::bad_rational.
QuantizedValue quantize(const RationalScalar& value, const RationalScalar& resolution);
// Both floats enter as the exact decimals of their six-decimal texts, so a resolution below
// 0.0000005 counts as zero.
QuantizedFloat quantizeFloat(float value, float resolution);
