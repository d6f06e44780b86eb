#include "qorin_api/units/rational_scalar.h"

#include "unit_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace rational_scalar_test {

using namespace unit_codes;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

RationalScalar exact(int64_t numerator, int64_t denominator, int32_t unit)
{
    return {Rational(numerator, denominator), unit};
}

::testing::AssertionResult isExact(const RationalScalar& actual, int64_t numerator, int64_t denominator, int32_t unit)
{
    if (actual.value().numerator() == numerator && actual.value().denominator() == denominator && actual.unit() == unit)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.value() << " 0x" << std::hex << actual.unit() << " instead of "
                                         << std::dec << numerator << "/" << denominator << " 0x" << std::hex << unit;
}

std::string print(const RationalScalar& value, bool fraction)
{
    std::ostringstream out;
    if (fraction)
        out << rationalAsFraction;
    out << value;
    return out.str();
}

std::string bareMessage(const std::exception& error)
{
    return error.what();
}

TEST(RationalScalarParse, Grammar)
{
    struct Case {
        const char* text;
        int64_t numerator;
        int64_t denominator;
        int32_t unit;
    };
    const Case cases[] = {
        {"1/3 Hz", 1, 3, Hz},
        {"-2.50mV", -5, 2, mV},
        {"  7   kHz  garbage", 7, 1, kHz},
        {"0.1 s", 1, 10, UNIT_INVALID}, // "s" is not a unit name
        {"5.", 5, 1, UNIT_INVALID},
        {".5 V", 0, 1, UNIT_INVALID},
        {"abc", 0, 1, UNIT_INVALID},
        {"", 0, 1, UNIT_INVALID},
        {"1e3 Hz", 1, 1, UNIT_INVALID}, // no exponent notation: the unit word is "e"
        {"6 / -4 V", -3, 2, V},
        {"-6/-4V", 3, 2, V},
        {"0/-7 V", 0, 1, V},
        {"+4.25 kHz", 17, 4, kHz},
        {"-0.05 V", -1, 20, V},
        {"12 mV/V", 12, 1, mV}, // the unit word stops at "/"
        {"3 %", 3, 1, UNIT_INVALID},
        {"-9223372036854775808 Hz", kMin, 1, Hz},
        {"9223372036854775807.5 Hz", 0, 1, UNIT_INVALID}, // does not fit: no value rather than a wrong one
        {"99999999999999999999 Hz", 0, 1, UNIT_INVALID},
        {"0.1234567890123456789 V", 0, 1, UNIT_INVALID}, // the denominator 10^19 does not fit
        {"0.123456789012345678 V", 61728394506172839, 500000000000000000, V},
        {"1.50000000000000000000000 V", 3, 2, V}, // trailing zeros cost nothing
        {"-9223372036854775808/-1 V", 0, 1, UNIT_INVALID},
        // Digits times the power of ten pass 2^64, the reduced fraction fits.
        {"2000000000.0009765625 Hz", 2048000000001, 1024, Hz},
        {"2000000000000000000.5 V", 4000000000000000001, 2, V},
        {"-9223372036854775808.00 V", kMin, 1, V},
        {"0.000000000931322574615478515625 V", 1, 1073741824, V}, // 2^-30: 30 fraction digits
        {"0.00000000000000000000000000000000000005 V", 0, 1, UNIT_INVALID}, // 1/(2*10^37)
        {"4611686018427387903.5 V", kMax, 2, V},
        {"18446744073709551615.5 V", 0, 1, UNIT_INVALID}, // the numerator 2^65 - 1 does not fit
    };
    for (const Case& c : cases)
        EXPECT_TRUE(isExact(RationalScalar::parse(c.text), c.numerator, c.denominator, c.unit)) << '"' << c.text << '"';
}

TEST(RationalScalarParse, ZeroAndSingularDenominators)
{
    try {
        RationalScalar::parse("1/0 Hz");
        FAIL() << "no error";
    } catch (const boost::bad_rational& error) {
        EXPECT_EQ(bareMessage(error), "bad rational: zero denominator");
    }
    try {
        RationalScalar::parse("1/-9223372036854775808");
        FAIL() << "no error";
    } catch (const std::domain_error& error) {
        EXPECT_EQ(bareMessage(error), "bad rational: non-zero singular denominator");
    }
    // A numerator that cancels the most negative denominator is fine.
    EXPECT_TRUE(isExact(RationalScalar::parse("2/-9223372036854775808"), -1, 4611686018427387904, UNIT_INVALID));
}

// Decimal texts built from integers agree with rationals built from the same integers.
TEST(RationalScalarParse, DecimalsAgreeWithIndependentArithmetic)
{
    std::mt19937_64 random(8);
    std::uniform_int_distribution<int64_t> mantissas(-999999999999, 999999999999);
    std::uniform_int_distribution<int> scales(1, 9);
    for (int i = 0; i < 500; ++i) {
        const int64_t mantissa = mantissas(random);
        const int fractionDigits = scales(random);
        int64_t power = 1;
        for (int k = 0; k < fractionDigits; ++k)
            power *= 10;
        const uint64_t magnitude = mantissa < 0 ? -static_cast<uint64_t>(mantissa) : mantissa;
        std::string fraction = std::to_string(magnitude % power);
        fraction.insert(0, fractionDigits - fraction.size(), '0');
        std::string text = mantissa < 0 ? "-" : "";
        text += std::to_string(magnitude / power) + "." + fraction + " mV";
        const RationalScalar parsed = RationalScalar::parse(text);
        EXPECT_EQ(parsed.value(), Rational(mantissa, power)) << text;
        EXPECT_EQ(parsed.unit(), mV) << text;
    }
}

TEST(RationalScalarParse, WithUnitText)
{
    EXPECT_TRUE(isExact(RationalScalar::parseWithUnit("1.5 V", "mV"), 3, 2, mV));
    EXPECT_TRUE(isExact(RationalScalar::parseWithUnit("1/4", "kHz"), 1, 4, kHz));
    EXPECT_TRUE(isExact(RationalScalar::parseWithUnit("2 V", "volt"), 2, 1, UNIT_INVALID));
    EXPECT_TRUE(isExact(RationalScalar::parseWithUnit("two", "V"), 0, 1, UNIT_INVALID));
}

TEST(RationalScalar, ConvertTo)
{
    struct Case {
        RationalScalar from;
        int32_t to;
        RationalScalar expected;
    };
    const Case cases[] = {
        {exact(1, 3, Hz), mHz, exact(1000, 3, mHz)},
        {exact(1000, 3, mHz), Hz, exact(1, 3, Hz)},
        {exact(-5, 2, mV), V, exact(-1, 400, V)},
        {exact(3, 7, kHz), Hz, exact(3000, 7, Hz)},
        {exact(0, 1, kHz), mHz, exact(0, 1, mHz)},
        {exact(1, 1, V), mA, exact(1000, 1, mA)}, // kinds are not compared: rescaled and relabelled
        {exact(5, 1, percent), perMille, exact(50, 1, perMille)},
        {exact(7, 2, V), V, exact(7, 2, V)},
    };
    for (const Case& c : cases) {
        const RationalScalar converted = c.from.convertTo(c.to);
        EXPECT_EQ(converted.value(), c.expected.value()) << c.from;
        EXPECT_EQ(converted.unit(), c.expected.unit()) << c.from;
    }
    EXPECT_THROW(exact(kMax, 1, GV).convertTo(V), std::overflow_error);
    EXPECT_THROW(exact(1, kMax, pV).convertTo(V), std::overflow_error);
}

TEST(RationalScalar, Compare)
{
    struct Case {
        RationalScalar left;
        RationalScalar right;
        int expected;
    };
    const Case cases[] = {
        {exact(1, 1, kHz), exact(1000, 1, Hz), 0},
        {exact(1, 3, Hz), exact(333, 1, mHz), 1},
        {exact(1, 3, Hz), exact(334, 1, mHz), -1},
        {exact(-5, 2, mV), exact(-1, 400, V), 0},
        {exact(1, 1, V), exact(1, 1, A), -1},
        {exact(1, 1, A), exact(1, 1, V), -1},
        {exact(1, 1, UNIT_INVALID), exact(1, 1, UNIT_INVALID), -1},
        {exact(1, 1, UNIT_PLAIN), exact(1, 1, UNIT_PLAIN), -1},
        // exact even where rescaling would overflow 64 bits
        {exact(kMax, 1, GV), exact(1, 1, pV), 1},
        {exact(-kMax, 1, GV), exact(1, 1, pV), -1},
        {exact(kMax, 1, GV), exact(kMax, 1, GV), 0},
        {exact(1, kMax, pV), exact(1, kMax - 1, pV), -1},
        {exact(1, kMax, pV), exact(0, 1, GV), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " vs " << c.right);
        EXPECT_EQ(c.left.compare(c.right), c.expected);
        EXPECT_EQ(c.left == c.right, c.expected == 0);
        EXPECT_EQ(c.left != c.right, c.expected != 0);
        EXPECT_EQ(c.left < c.right, c.expected < 0);
        EXPECT_EQ(c.left > c.right, c.expected > 0);
        EXPECT_EQ(c.left <= c.right, c.expected <= 0);
        EXPECT_EQ(c.left >= c.right, c.expected >= 0);
    }
    EXPECT_TRUE(exact(1, 1, V).isValid());
    EXPECT_FALSE(RationalScalar().isValid());
    EXPECT_TRUE(exact(1, 1, mV).hasKind(V));
}

TEST(RationalScalar, StreamOutput)
{
    struct Case {
        RationalScalar value;
        const char* decimal;
        const char* fraction;
    };
    const Case cases[] = {
        {exact(5, 1, kHz), "5 kHz", "5 kHz"},
        {exact(1, 3, Hz), "0.333333 Hz", "1/3 Hz"},
        {exact(-1, 3, Hz), "-0.333333 Hz", "-1/3 Hz"},
        {exact(2999999999, 1000000000, V), "3. V", "2999999999/1000000000 V"}, // the point stays
        {exact(5, 2, mV), "2.5 mV", "5/2 mV"},
        {exact(7, 2, UNIT_INVALID), "3.5 ", "7/2 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print(c.value, false), c.decimal);
        EXPECT_EQ(print(c.value, true), c.fraction);
    }
    // The mode belongs to the stream and can be switched back.
    std::ostringstream out;
    out << rationalAsFraction << exact(1, 3, Hz) << ", " << rationalAsDecimal << exact(1, 3, Hz);
    EXPECT_EQ(out.str(), "1/3 Hz, 0.333333 Hz");
    std::ostringstream fresh;
    fresh << exact(1, 4, Hz);
    EXPECT_EQ(fresh.str(), "0.25 Hz");
}

TEST(Quantize, StepsOfAnExactResolution)
{
    struct Case {
        RationalScalar value;
        RationalScalar resolution;
        int64_t steps;
        RationalScalar back; // the nearest multiple, in the value's unit
    };
    const Case cases[] = {
        {exact(1, 1, msec), exact(1, 3, msec), 3, exact(1, 1, msec)},
        {exact(1, 2, msec), exact(1, 1, msec), 1, exact(1, 1, msec)}, // halves away from zero
        {exact(-1, 2, msec), exact(1, 1, msec), -1, exact(-1, 1, msec)},
        {exact(2, 5, msec), exact(1, 1, msec), 0, exact(0, 1, msec)},
        {exact(1500, 1, usec), exact(1, 1, msec), 2, exact(2000, 1, usec)},
        {exact(1, 3, Hz), exact(1, 1, mHz), 333, exact(333, 1000, Hz)},
        {exact(5, 1, msec), exact(-2, 1, msec), -3, exact(6, 1, msec)}, // -2.5 steps round to -3
    };
    for (const Case& c : cases) {
        const QuantizedValue quantized = quantize(c.value, c.resolution);
        EXPECT_EQ(quantized.steps, c.steps) << c.value << " by " << c.resolution;
        EXPECT_EQ(quantized.unit, c.value.unit());
        const RationalScalar back = quantized.toRationalScalar();
        EXPECT_EQ(back.value(), c.back.value()) << c.value << " by " << c.resolution;
        EXPECT_EQ(back.unit(), c.back.unit());
    }
    try {
        quantize(exact(1, 1, msec), exact(0, 1, msec));
        FAIL() << "no error";
    } catch (const boost::bad_rational& error) {
        EXPECT_EQ(bareMessage(error), "bad rational: zero denominator");
    }
    // Without a unit the multiple stays in the resolution's scale under UNIT_INVALID.
    const QuantizedValue unitless {4, exact(1, 4, UNIT_INVALID), std::nullopt};
    EXPECT_TRUE(isExact(unitless.toRationalScalar(), 1, 1, UNIT_INVALID));
    // Steps that do not fit are an error, not a wrapped number.
    EXPECT_THROW(quantize(exact(kMax, 1, msec), exact(1, 2, msec)), std::overflow_error);
}

TEST(QuantizeFloat, SixDecimalTexts)
{
    struct Case {
        float value;
        float resolution;
        int64_t steps;
    };
    const Case cases[] = {
        {1.0f, 0.1f, 10},            // 0.1f enters as exactly 1/10
        {0.1234567f, 0.000001f, 123457},
        {-0.25f, 0.5f, -1},          // -0.5 steps, away from zero
        {0.25f, 0.5f, 1},
        {2.5e-7f, 0.001f, 0},        // prints as 0.000000
        {1e19f, 1.0f, 0},            // beyond 64 bits the text reads as 0
        {1000.0f, 0.3f, 3333},
    };
    for (const Case& c : cases) {
        const QuantizedFloat quantized = quantizeFloat(c.value, c.resolution);
        EXPECT_EQ(quantized.steps, c.steps) << c.value << " by " << c.resolution;
        EXPECT_EQ(quantized.resolution, c.resolution);
        EXPECT_FALSE(quantized.unit.has_value());
    }
    EXPECT_FLOAT_EQ(quantizeFloat(1.0f, 0.1f).toFloat(), 1.0f);
    EXPECT_THROW(quantizeFloat(1.0f, 0.0000001f), boost::bad_rational);
    EXPECT_THROW(quantizeFloat(1.0f, 0.0f), boost::bad_rational);
}

} // namespace rational_scalar_test
