/*
 * Converts, compares and quantizes unit values exactly, on reduced 64-bit fractions. convertTo()
 * and compare() both move powers of ten through rescale(); on overflow the first throws, while the
 * second falls back to arbitrary-precision integers. quantize() converts into the resolution's
 * unit, divides in 128 bits and rounds to whole steps, and QuantizedValue::toRationalScalar()
 * leads back to the original unit. Printing picks its form from a word kept in the stream itself.
 */
#include "qorin_api/units/rational_scalar.h"

#include "qorin_api/units/rational_scalar_grammar.h"
#include "qorin_api/units/scalar.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <ostream>
#include <stdexcept>

namespace {

constexpr long kFractionMode = 1;

// The stream word that holds the output form; new streams start at 0, decimal.
int outputModeIndex()
{
    // xalloc() hands out a new index on each call, so the first one is kept for the whole process.
    static const int index = std::ios_base::xalloc();
    return index;
}

using Int128 = __int128;

[[noreturn]] void throwOverflow(const char* what)
{
    throw std::overflow_error(std::string(what) + " does not fit in 64 bits");
}

int64_t checkedMultiply(int64_t a, int64_t b, const char* what)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throwOverflow(what);
    return product;
}

uint64_t magnitude(int64_t value)
{
    // Subtracting in unsigned arithmetic gives 2^63 for the smallest int64_t, whose plain negation
    // would overflow.
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Multiplies by 10^exponentDifference one factor at a time, reducing as it goes.
bool rescale(int64_t& numerator, int64_t& denominator, int exponentDifference)
{
    // Cancelling the common factor with 10 first keeps the fraction in lowest terms, so it
    // overflows only when the result itself does not fit.
    for (; exponentDifference > 0; --exponentDifference) {
        const auto divisor = static_cast<int64_t>(std::gcd(static_cast<uint64_t>(denominator), uint64_t {10}));
        denominator /= divisor;
        if (__builtin_mul_overflow(numerator, 10 / divisor, &numerator))
            return false;
    }
    // The mirror case grows the denominator: 2500 with -3 goes through 250/1 and 25/1 to 5/2.
    for (; exponentDifference < 0 && numerator != 0; ++exponentDifference) {
        const auto divisor = static_cast<int64_t>(std::gcd(magnitude(numerator), uint64_t {10}));
        numerator /= divisor;
        if (__builtin_mul_overflow(denominator, 10 / divisor, &denominator))
            return false;
    }
    return true;
}

// Exact comparison of a * 10^exponentDifference with b, for values whose rescaling overflows.
int compareScaled(const Rational& a, int exponentDifference, const Rational& b)
{
    using boost::multiprecision::cpp_int;
    // Both denominators are positive, so cross-multiplying keeps the order; the power of ten goes
    // to whichever side keeps it an integer.
    cpp_int left = cpp_int(a.numerator()) * b.denominator();
    cpp_int right = cpp_int(b.numerator()) * a.denominator();
    const cpp_int scale = boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(std::abs(exponentDifference)));
    if (exponentDifference > 0)
        left *= scale;
    else
        right *= scale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// The integer nearest to numerator / denominator (denominator > 0), halves away from zero.
int64_t roundHalfAway(Int128 numerator, Int128 denominator)
{
    // Rounding the absolute value moves halves away from zero on both sides: 5/2 gives 3 and -5/2
    // gives -3.
    const bool negative = numerator < 0;
    const Int128 absolute = negative ? -numerator : numerator;
    Int128 quotient = absolute / denominator;
    if (2 * (absolute % denominator) >= denominator)
        ++quotient;
    // The limit applies before the sign returns, so -2^63 steps are refused as well.
    if (quotient > std::numeric_limits<int64_t>::max())
        throwOverflow("the number of resolution steps");
    return static_cast<int64_t>(negative ? -quotient : quotient);
}

int64_t quantizedSteps(const Rational& value, const Rational& resolution)
{
    if (resolution.numerator() == 0)
        throw boost::bad_rational(); // "bad rational: zero denominator"
    Int128 numerator = Int128 {value.numerator()} * resolution.denominator();
    Int128 denominator = Int128 {value.denominator()} * resolution.numerator();
    // roundHalfAway() needs a positive divisor, so a negative resolution passes its sign to the
    // numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return roundHalfAway(numerator, denominator);
}

// The decimal form: "%.6f" with trailing zeros removed; the point stays (3., 0.333333).
void writeDecimal(std::ostream& out, const Rational& value)
{
    char text[512];
    const double quotient = static_cast<double>(value.numerator()) / static_cast<double>(value.denominator());
    int length = std::snprintf(text, sizeof text, "%.6f", quotient);
    length = std::min(length, static_cast<int>(sizeof text) - 1);
    // The point ends the loop: 5/2 prints as "2.5" and 1/10000000 as "0.".
    while (length > 0 && text[length - 1] == '0')
        --length;
    out.write(text, length);
}

} // namespace

RationalScalar RationalScalar::convertTo(int32_t code) const
{
    if (code == unit_)
        return *this;
    int64_t numerator = value_.numerator();
    int64_t denominator = value_.denominator();
    if (!rescale(numerator, denominator, Scalar::exponentOf(unit_) - Scalar::exponentOf(code)))
        throwOverflow("the converted value");
    return {Rational(numerator, denominator), code};
}

int RationalScalar::compare(const RationalScalar& other) const
{
    if (!isValid() || !other.isValid() || !hasKind(other.unit_))
        return -1;
    const int difference = Scalar::exponentOf(unit_) - Scalar::exponentOf(other.unit_);
    int64_t numerator = value_.numerator();
    int64_t denominator = value_.denominator();
    // A failed rescale() leaves its arguments half changed, so the fallback starts again from
    // value_.
    if (!rescale(numerator, denominator, difference))
        return compareScaled(value_, difference, other.value_);
    const Rational converted(numerator, denominator);
    return converted < other.value_ ? -1 : (converted == other.value_ ? 0 : 1);
}

RationalScalar RationalScalar::parse(const std::string& text)
{
    Rational number;
    std::string unitWord;
    if (!rational_scalar_private::parseNumberAndUnit(text, number, unitWord))
        return {};
    return {number, unitCodeFromName(unitWord)};
}

RationalScalar RationalScalar::parseWithUnit(const std::string& text, const std::string& unitText)
{
    Rational number;
    std::string unitWord;
    if (!rational_scalar_private::parseNumberAndUnit(text, number, unitWord))
        return {};
    return {number, unitCodeFromName(unitText)};
}

std::ostream& operator<<(std::ostream& out, const RationalScalar& value)
{
    if (value.value().denominator() == 1)
        out << value.value().numerator();
    else if (out.iword(outputModeIndex()) == kFractionMode)
        out << value.value();
    else
        writeDecimal(out, value.value());
    return out << ' ' << unitName(value.unit());
}

std::ostream& rationalAsFraction(std::ostream& out)
{
    // The setting stays with the stream for later values until rationalAsDecimal resets it.
    out.iword(outputModeIndex()) = kFractionMode;
    return out;
}

std::ostream& rationalAsDecimal(std::ostream& out)
{
    out.iword(outputModeIndex()) = 0;
    return out;
}

RationalScalar QuantizedValue::toRationalScalar() const
{
    const Rational& step = resolution.value();
    // The denominator is at least 1, so the divisor is too.
    const auto divisor = static_cast<int64_t>(std::gcd(magnitude(steps), static_cast<uint64_t>(step.denominator())));
    // Cancelling against the denominator before multiplying avoids needless overflow: 1500 steps
    // of 1/1000 have the divisor 500 and give 3 * 1 over 2.
    const int64_t numerator = checkedMultiply(steps / divisor, step.numerator(), "the quantized value");
    const Rational product(numerator, step.denominator() / divisor);
    return RationalScalar(product, resolution.unit()).convertTo(unit.value_or(UNIT_INVALID));
}

QuantizedValue quantize(const RationalScalar& value, const RationalScalar& resolution)
{
    // Tested before converting, so a zero resolution raises bad_rational even where the conversion
    // would overflow.
    if (resolution.value().numerator() == 0)
        throw boost::bad_rational(); // "bad rational: zero denominator"
    // The value's own unit is stored for the way back: 2500 mV in steps of 1 V is 5/2, so 3 steps,
    // and toRationalScalar() gives 3000 mV.
    const RationalScalar converted = value.convertTo(resolution.unit());
    return {quantizedSteps(converted.value(), resolution.value()), resolution, value.unit()};
}

QuantizedFloat quantizeFloat(float value, float resolution)
{
    char valueText[64];
    char resolutionText[64];
    // The six-decimal text turns 0.1f into exactly 1/10, so 0.25f in steps of 0.1f is a true half
    // and gives 3; the binary quotient lies just below 2.5 and would give 2.
    std::snprintf(valueText, sizeof valueText, "%f", static_cast<double>(value));
    std::snprintf(resolutionText, sizeof resolutionText, "%f", static_cast<double>(resolution));
    const RationalScalar exactValue = RationalScalar::parse(valueText);
    const RationalScalar exactResolution = RationalScalar::parse(resolutionText);
    return {quantizedSteps(exactValue.value(), exactResolution.value()), resolution, std::nullopt};
}
