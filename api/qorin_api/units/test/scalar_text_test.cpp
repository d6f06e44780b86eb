/*
 * Checks the readers that turn text into numbers, scalars and ranges, the writers that do the
 * reverse, and the annotation that asks for a value in a given unit. The pointer-based parsers
 * return their first output pointer on success and null on failure, and the tests mostly prefill
 * outputs with odd values to see what a failure leaves behind. Words such as Auto are understood
 * only through a lookup callback, here backed by a small registry. The special codes travel as
 * ordinary floats, so they are pinned first.
 */
#include "qorin_api/units/scalar_text.h"

#include "unit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace scalar_text_test {

using namespace unit_codes;

// These are the codes 0x7FFFF400, 0x7FFFF200 and 0x7FFFFC00 as floats. Floats of this size are 128
// apart and all three codes are multiples of 128, so they are held exactly and can be compared
// with ==.
constexpr float kAuto = 2147480576.0f;
constexpr float kOff = 2147480064.0f;
constexpr float kNotUsed = 2147482624.0f;

// A family lookup over a small registry that knows the special symbols.
uint32_t familyLookup(const char* text, uint32_t context)
{
    // The registry is built on the first call and then only read, so all tests share one copy
    // whatever order they run in.
    static const UnitRegistry registry = [] {
        UnitRegistry r;
        r.insert(0x7FFFF400u, "Auto");
        r.insert(0x7FFFF200u, "Off");
        r.insert(0x7FFFF100u, "On");
        r.insert(0x7FFFFC00u, "PARAM_NOT_USED");
        // This one carries an ordinary kind, unlike the neutral 0x7FFF codes above, to show that a
        // known symbol may still be refused.
        r.insert(0x00010001u, "Single");
        return r;
    }();
    // The casts only bridge the signed codes of the registry and the unsigned ones of the callback
    // type. The bits stay the same.
    return static_cast<uint32_t>(registry.codeFromName(text, static_cast<int32_t>(context)));
}

::testing::AssertionResult isScalar(const Scalar& actual, float value, int32_t unit)
{
    // Values must match exactly. NaN is unequal even to itself, so it needs its own branch.
    if (actual.unit == unit && (actual.value == value || (std::isnan(value) && std::isnan(actual.value))))
        return ::testing::AssertionSuccess();
    // std::hex affects integers only, so the expected float still prints in decimal after it.
    return ::testing::AssertionFailure() << "{" << actual.value << ", 0x" << std::hex << actual.unit << "} instead of {"
                                         << value << ", 0x" << unit << "}";
}

TEST(SpecialValue, TheFourCodesAsFloats)
{
    EXPECT_EQ(static_cast<float>(SYMBOL_PARAM_NOT_USED), kNotUsed);
    // 2147480192 is the next float above kOff and must not count, so the test is for exact codes
    // and not for a range. NaN, infinity and the negated code are refused as well.
    const std::pair<float, bool> cases[] = {
        {kAuto, true},         {kOff, true},           {kNotUsed, true},
        {2147481600.0f, true}, {2147480192.0f, false}, {0.0f, false},
        {-kAuto, false},       {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {4294967296.0f + kAuto, true}, // only the low 32 bits of the truncated value count
    };
    for (const auto& [value, special] : cases)
        EXPECT_EQ(isSpecialValue(value), special) << value;
}

TEST(ParseScalarText, NumbersUnitsAndSymbols)
{
    struct Case {
        const char* text;
        fpFloatStringLookup lookup;
        bool ok;
        float value;
        int32_t unit;
    };
    // A missing unit is accepted and leaves UNIT_INVALID, while an unknown one fails the whole
    // text. A symbol only has to be the first word, as in "Off please". Hexadecimal and "inf",
    // which the C library's strtof would take, are refused.
    const Case cases[] = {
        {"5 mV", nullptr, true, 5.0f, mV},
        {"5", nullptr, true, 5.0f, UNIT_INVALID},
        {"-1.5e3V", nullptr, true, -1500.0f, V},
        {"  2.5 kHz", nullptr, true, 2.5f, kHz},
        {"5 mV ", nullptr, true, 5.0f, mV},
        {"5 furlongs", nullptr, false, 0.0f, UNIT_INVALID}, // an unknown unit is an error
        {"5 mv", nullptr, false, 0.0f, UNIT_INVALID},       // unit names are case-sensitive
        {"5 mV x", nullptr, false, 0.0f, UNIT_INVALID},
        {"5 ", nullptr, true, 5.0f, UNIT_INVALID},
        {"Auto", familyLookup, true, kAuto, UNIT_PLAIN},
        {"Off please", familyLookup, true, kOff, UNIT_PLAIN},
        {"Auto", nullptr, false, 0.0f, UNIT_INVALID},
        {"PARAM_NOT_USED", familyLookup, false, 0.0f, UNIT_INVALID}, // only Off and Auto are values
        {"On", familyLookup, false, 0.0f, UNIT_INVALID},
        {"Single", familyLookup, false, 0.0f, UNIT_INVALID}, // not neutral: no category matches
        {"", familyLookup, false, 0.0f, UNIT_INVALID},
        {"mV", nullptr, false, 0.0f, UNIT_INVALID},
        // An exponent marker needs its digits, and a range is no single value.
        {"5e V", nullptr, false, 0.0f, UNIT_INVALID},
        {"5e+ V", nullptr, false, 0.0f, UNIT_INVALID},
        {"5E", nullptr, false, 0.0f, UNIT_INVALID},
        {"5..-5 V", nullptr, false, 0.0f, UNIT_INVALID},
        {"5 e3 V", nullptr, false, 0.0f, UNIT_INVALID},
        {"0x10 V", nullptr, false, 0.0f, UNIT_INVALID},
        {"inf V", nullptr, false, 0.0f, UNIT_INVALID},
        {"5e-3 V", nullptr, true, 0.005f, V},
        {".5 V", nullptr, true, 0.5f, V},
        {"+5. V", nullptr, true, 5.0f, V},
    };
    for (const Case& c : cases) {
        // The output starts as 99 A, so a failure that left it untouched would show. It must be
        // reset to 0 with UNIT_INVALID.
        Scalar out {99.0f, A};
        EXPECT_EQ(parseScalarText(&out, c.text, c.lookup) == &out, c.ok) << c.text;
        EXPECT_TRUE(isScalar(out, c.value, c.unit)) << c.text;
        // The form returning a value has no separate error signal. A good "5" also carries
        // UNIT_INVALID, so the unit alone does not tell success from failure.
        EXPECT_TRUE(isScalar(parseScalar(c.text, c.lookup), c.value, c.unit)) << c.text;
    }
    Scalar out {99.0f, A};
    // Even a null text resets the output.
    EXPECT_EQ(parseScalarText(&out, nullptr, familyLookup), nullptr);
    EXPECT_TRUE(isScalar(out, 0.0f, UNIT_INVALID));
    EXPECT_EQ(parseScalarText(nullptr, "5 V", nullptr), nullptr);
}

TEST(ParseNumberIn, BareOrConvertedFromItsQuantity)
{
    // A bare number is taken to be in the wanted unit already, while a number with a unit is
    // converted: 2.5 kHz becomes 2500. An empty optional covers malformed numbers, unknown units
    // and units of another kind alike.
    const struct {
        const char* text;
        std::optional<float> hertz;
    } cases[] = {
        {"2500", 2500.0f},   {"2.5 kHz", 2500.0f}, {"500 mHz", 0.5f},      {"1 MHz ", 1.0e6f},
        {"0.001 MHz", 1000.0f}, // exactly: the float of 0.001 alone would give 1000.00006
        {"2 V", std::nullopt}, {"2 khz", std::nullopt}, {"2 furlongs", std::nullopt}, {"", std::nullopt},
        {"kHz", std::nullopt},    {"2e kHz", std::nullopt}, {"2..3 kHz", std::nullopt}, {"2e3", 2000.0f},
        {"2e-3 kHz", 2.0f},
    };
    // Whole optionals are compared, so a missing result never passes for 0, and the numbers must
    // match to the last bit.
    for (const auto& c : cases)
        EXPECT_EQ(parseNumberIn(c.text, unitCodeFromName("Hz")), c.hertz) << c.text;
    EXPECT_EQ(parseNumberIn(nullptr, unitCodeFromName("Hz")), std::nullopt);
}

TEST(ParseFloatText, WholeTextOrSymbol)
{
    struct Case {
        const char* text;
        fpFloatStringLookup lookup;
        bool ok;
        float value;
    };
    // The number has to reach the end of the text: a trailing blank fails, with or without a
    // lookup, though a leading one is skipped. This is stricter than the scalar parser, which
    // accepts "5 ".
    const Case cases[] = {
        {"5", nullptr, true, 5.0f},         {"-2.5e-3", nullptr, true, -0.0025f},
        {"5 ", nullptr, false, 0.0f},       {"5 V", nullptr, false, 0.0f},
        {"5 ", familyLookup, false, 0.0f},  {"Auto", familyLookup, true, kAuto},
        {"Off", familyLookup, true, kOff},  {"Off", nullptr, false, 0.0f},
        {"", nullptr, false, 0.0f},         {"5e", nullptr, false, 0.0f},
        {"5e+", nullptr, false, 0.0f},      {" 5", nullptr, true, 5.0f},
        {"0x10", nullptr, false, 0.0f},
    };
    for (const Case& c : cases) {
        // The start value differs from every expected result, so the 0 after a failure must have
        // been written by the parser.
        float out = 42.0f;
        EXPECT_EQ(parseFloatText(&out, c.text, c.lookup) == &out, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
    float out = 42.0f;
    EXPECT_EQ(parseFloatText(&out, nullptr, nullptr), nullptr);
    EXPECT_EQ(parseFloatText(nullptr, "5", nullptr), nullptr);
}

TEST(ParseScalarRangeText, BoundsUnitsAndOrder)
{
    struct Case {
        const char* text;
        bool ok;
        Scalar low;
        Scalar high;
    };
    // A unit on one side also serves the other, so "5 V..1" is 5 V and 1 V, then sorted. A single
    // value, or an upper bound that is absent or 0, gives a symmetric range: "5 V..0" becomes -5 V
    // to 5 V. A symbol fills both ends.
    const Case cases[] = {
        {"10 V", true, {-10.0f, V}, {10.0f, V}},
        {"1..5 V", true, {1.0f, V}, {5.0f, V}},
        {"5 V..1", true, {1.0f, V}, {5.0f, V}},
        {"-10..10 V", true, {-10.0f, V}, {10.0f, V}},
        {"5 V..0", true, {-5.0f, V}, {5.0f, V}},
        {"5 V..", true, {-5.0f, V}, {5.0f, V}},
        {"1000 mV..1 V", true, {1.0f, V}, {1000.0f, mV}}, // equal values are exchanged
        {"2 V..500 mV", true, {500.0f, mV}, {2.0f, V}},
        {"Auto", true, {kAuto, UNIT_PLAIN}, {kAuto, UNIT_PLAIN}},
        {"1 V..2 A", false, {}, {}},
        {"1..5", false, {}, {}}, // no unit on either side
        {"..4 V", false, {}, {}},
        {"x..4 V", false, {}, {}},
        {"5e V", false, {}, {}},
        {"-5e..5 V", false, {}, {}},
        {"-10000 mV..10 V", true, {-10000.0f, mV}, {10.0f, V}}, // each end in its own unit
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        // Both ends start as 7 A because a failure has to clear both, even when only one bound was
        // unreadable.
        Scalar low {7.0f, A};
        Scalar high {7.0f, A};
        EXPECT_EQ(parseScalarRangeText(&low, &high, c.text, familyLookup) == &low, c.ok) << c.text;
        EXPECT_TRUE(isScalar(low, c.low.value, c.low.unit)) << c.text;
        EXPECT_TRUE(isScalar(high, c.high.value, c.high.unit)) << c.text;

        // The flag starts as the opposite of the expected answer, so a parser that never writes it
        // fails in each row.
        bool ok = !c.ok;
        const auto [minimum, maximum] = parseScalarRange(c.text, familyLookup, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_TRUE(isScalar(minimum, c.low.value, c.low.unit)) << c.text;
        EXPECT_TRUE(isScalar(maximum, c.high.value, c.high.unit)) << c.text;
    }
    Scalar low;
    EXPECT_EQ(parseScalarRangeText(&low, nullptr, "1 V", nullptr), nullptr);
    EXPECT_TRUE(isScalar(parseScalarRange("3 V..1 V", nullptr).first, 1.0f, V));
    // An explicit null flag pointer yields an empty result even for readable text, whereas leaving
    // the argument out, as above, does not.
    EXPECT_TRUE(isScalar(parseScalarRange("3 V", nullptr, nullptr).second, 0.0f, UNIT_INVALID));
}

TEST(ParseFloatRangeText, BoundsAndSpecialValues)
{
    struct Case {
        const char* text;
        bool ok;
        float low;
        float high;
    };
    // Without units the rules are looser: either bound may be absent, and the one that is left is
    // mirrored by magnitude, so "-2" and "2" both give -2 to 2. Special values are not mirrored
    // but stand at both ends, even when written as digits.
    const Case cases[] = {
        {"3..1", true, 1.0f, 3.0f},
        {"2", true, -2.0f, 2.0f},
        {"-2", true, -2.0f, 2.0f},
        {"..4", true, -4.0f, 4.0f},
        {"2..", true, -2.0f, 2.0f},
        {"2..x", true, -2.0f, 2.0f}, // an unreadable upper bound counts as absent
        {"2147482624", true, kNotUsed, kNotUsed},
        {"Auto", true, kAuto, kAuto},
        {"x..y", false, 0.0f, 0.0f},
        {"", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float low = 0.0f;
        float high = 0.0f;
        EXPECT_EQ(parseFloatRangeText(&low, &high, c.text, familyLookup) == &low, c.ok) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
    }
    float low = 0.0f;
    EXPECT_EQ(parseFloatRangeText(&low, &low, nullptr, nullptr), nullptr);
}

TEST(FormatScalar, ValueAndUnitName)
{
    EXPECT_EQ(formatScalar({1.5f, mV}), "1.5 mV");
    // Small values switch to an upper-case E with a two-digit exponent, while -250000 stays in
    // plain digits.
    EXPECT_EQ(formatScalar({1e-7f, V}), "1E-07 V");
    EXPECT_EQ(formatScalar({-250000.0f, kHz}), "-250000 kHz");
    // An unknown code has an empty name, but the blank before it remains.
    EXPECT_EQ(formatScalar({1.5f, 0x00090002}), "1.5 ");
}

TEST(FormatScalarRange, CommonUnitAndPlainNumbers)
{
    struct Case {
        Scalar a;
        Scalar b;
        const char* range;
        const char* unit;
    };
    // Both ends are converted to the common unit and sorted before printing: 500 mV and 2 V become
    // 0.5..2. Nine significant digits are enough to recover any float, hence 0.100000001 for 0.1.
    // Mixed kinds, or a unit on one end only, give empty texts.
    const Case cases[] = {
        {{-10.0f, V}, {10.0f, V}, "-10..10", "V"},
        {{10.0f, V}, {-10.0f, V}, "-10..10", "V"},
        {{500.0f, mV}, {2.0f, V}, "0.5..2", "V"}, // the larger unit is the common one
        {{2.0f, V}, {500.0f, mV}, "0.5..2", "V"},
        {{0.5f, UNIT_INVALID}, {0.1f, UNIT_INVALID}, "0.100000001..0.5", ""},
        {{1.0f, V}, {2.0f, UNIT_INVALID}, "", ""},
        {{1.0f, V}, {2.0f, A}, "", ""},
    };
    for (const Case& c : cases) {
        // The old text must be replaced in each row, also when there is no common unit.
        std::string unit = "stale";
        EXPECT_EQ(formatScalarRangeText(c.a, c.b, unit), c.range);
        EXPECT_EQ(unit, c.unit);
        // Number and unit are joined without a blank, as in "-10..10V". One side is made a
        // std::string because two character pointers cannot be added.
        EXPECT_EQ(formatScalarRange(c.a, c.b), std::string(c.range) + c.unit);
    }
}

TEST(ParseAsUnitAnnotation, ConvertsOnRequest)
{
    struct Case {
        const char* text;
        Scalar value;
        int32_t result;
        float out;
    };
    const Scalar stored {1.5f, V};
    // The prefix matches in any case, but asUnit and the unit name do not, and nothing may follow
    // the closing bracket. The stored 1.5 V asked for in mV gives 1500, while nounit returns the
    // stored number unconverted.
    const Case cases[] = {
        {"RangeMin[asUnit(mV)]", stored, 0, 1500.0f},
        {"rangemin[asUnit(V)]", stored, 0, 1.5f},
        {"RANGEMIN[asUnit(mV)]", stored, 0, 1500.0f},
        {"RANGEMIN[ASUNIT(mV)]", stored, 100009, -1.0f}, // the word asUnit is case-sensitive
        {"RangeMin[asUnit(nounit)]", stored, 0, 1.5f},
        {"RangeMin[asUnit(NoUnit)]", {1.5f, UNIT_INVALID}, 0, 1.5f},
        {"RangeMin[asUnit(A)]", stored, 100009, -1.0f},
        {"RangeMin[asUnit(mv)]", stored, 100009, -1.0f}, // unit names are case-sensitive
        {"RangeMin[asUnit(mV)] ", stored, 100009, -1.0f},
        {"RangeMin[asUnit()]", stored, 100009, -1.0f},
        {"RangeMin[asUnit(m V)]", stored, 100009, -1.0f},
        {"RangeMax[asUnit(mV)]", stored, 100009, -1.0f},
        {"RangeMin", stored, 100009, -1.0f},
        {"RangeMin[asUnit(mV)]", {1.5f, UNIT_INVALID}, 100009, -1.0f},
        // special values pass through whatever unit is asked for
        {"RangeMin[asUnit(mV)]", {kNotUsed, UNIT_INVALID}, 0, kNotUsed},
        {"RangeMin[asUnit(A)]", {kAuto, V}, 0, kAuto},
    };
    for (const Case& c : cases) {
        // Unlike the parsers above, a refused annotation leaves the output alone, so the -1 must
        // survive.
        float out = -1.0f;
        EXPECT_EQ(parseAsUnitAnnotation("rangemin", c.text, c.value, &out), c.result) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(out, c.out) << '"' << c.text << '"';
    }
    float out = -1.0f;
    EXPECT_EQ(parseAsUnitAnnotation("rangemin", nullptr, stored, &out), 100009);
    // The prefix is plain text, not a pattern.
    EXPECT_EQ(parseAsUnitAnnotation("range.in", "rangemin[asUnit(mV)]", stored, &out), 100009);
}

} // namespace scalar_text_test
