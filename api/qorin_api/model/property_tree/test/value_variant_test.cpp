/*
 * Pins down how a ValueVariant converts, compares and prints for its different kinds, mostly
 * through tables with one value per row. The rows concentrate on the borders: NaN, negative and
 * oversized numbers, text that is only partly a number, and the default value without a kind. Two
 * constructor calls pair a kind with storage of another type, to show which operations throw and
 * which go by the storage alone.
 */
#include "qorin_api/model/property_tree/value_variant.h"

#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace value_variant_test {

// NaN is unequal to itself, so results that may be NaN are checked with std::isnan instead of
// EXPECT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

ValueVariant span(float high, float low)
{
    return ValueVariant(ValueSpan {high, low});
}

// A default value reads as zero or NaN through the accessors, except for the rational one, which
// throws. It is unequal even to another default value, so equality cannot be used to detect None.
TEST(ValueVariant, DefaultValue)
{
    const ValueVariant none;
    EXPECT_EQ(none.kind(), ValueVariant::None);
    EXPECT_FALSE(none == ValueVariant());
    EXPECT_TRUE(none != ValueVariant());
    EXPECT_EQ(none.toString(), "");
    EXPECT_EQ(none.getDW(), 0u);
    EXPECT_EQ(none.getF(), 0.0f);
    EXPECT_TRUE(std::isnan(none.getSpan().high));
    EXPECT_TRUE(std::isnan(none.getSpan().low));
    EXPECT_FALSE(none.isNumeric());
    EXPECT_EQ(none.getScalar().unit, UNIT_INVALID);
    // Written as try and catch because the message is checked as well as the type; FAIL covers the
    // case where nothing is thrown.
    try {
        (void)none.getRationalScalar();
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not a rational scalar");
    }
}

// Being numeric and being convertible are separate: " 5" converts to 5 but is not numeric, as its
// first character is a space. "-5" becomes 2^32 - 5 = 0xFFFFFFFB, and -1.5f is cut to -1, which is
// 0xFFFFFFFF. 3e9f lies above the int32 range and gives 0x80000000, although it would fit in a
// uint32_t.
TEST(ValueVariant, NumberConversions)
{
    const struct {
        ValueVariant value;
        uint32_t dw;
        float f;
        bool numeric;
    } cases[] = {
        {ValueVariant("5"), 5u, 5.0f, true},
        {ValueVariant("-5"), 0xFFFFFFFBu, -5.0f, false},
        {ValueVariant(" 5"), 5u, 5.0f, false},
        {ValueVariant(".5"), 0u, 0.5f, false},
        {ValueVariant("7.9"), 7u, 7.9f, true},
        {ValueVariant("-1"), 0xFFFFFFFFu, -1.0f, false},
        {ValueVariant("0x10"), 0u, 16.0f, true}, // strtod reads hex, strtol in base 10 does not
        {ValueVariant("12abc"), 12u, 12.0f, true},
        {ValueVariant(""), 0u, 0.0f, false},
        {ValueVariant(uint32_t {4000000000u}), 4000000000u, 4e9f, true},
        {ValueVariant(-1.5f), 0xFFFFFFFFu, -1.5f, true},
        {ValueVariant(3e9f), 0x80000000u, 3e9f, true},
        {ValueVariant(kNaN), 0x80000000u, kNaN, true},
        {span(1, -1), 0u, 0.0f, false},
        {ValueVariant(Scalar {2.0f, unitCodeFromName("V")}), 0u, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString());
        EXPECT_EQ(c.value.getDW(), c.dw);
        // getDW takes a shortcut for kind DW and must still agree with toDW.
        EXPECT_EQ(c.value.toDW(), c.dw);
        if (std::isnan(c.f))
            EXPECT_TRUE(std::isnan(c.value.getF()));
        else
            EXPECT_EQ(c.value.getF(), c.f);
        EXPECT_EQ(c.value.isNumeric(), c.numeric);
    }
}

TEST(ValueVariant, SpanView)
{
    EXPECT_EQ(ValueVariant(10.0f).getSpan(), (ValueSpan {10.0f, -10.0f}));
    EXPECT_EQ(span(5, 0).getSpan(), (ValueSpan {5.0f, 0.0f}));
    // Only F and Span have a span view. A DW gives NaN bounds, which compare unequal to
    // everything, hence the isnan checks.
    const ValueSpan dw = ValueVariant(uint32_t {5}).getSpan();
    EXPECT_TRUE(std::isnan(dw.high) && std::isnan(dw.low));
    EXPECT_NE(ValueSpan({kNaN, kNaN}), ValueSpan({kNaN, kNaN}));
}

// Covers the one pair of differing kinds that can be equal, F with Span: 10 views as {10, -10} and
// so differs from {10, 0}. Scalars compare across units, so 1 V equals 1000 mV. The last row has
// matching tags over different storage types, which must answer false and not throw.
TEST(ValueVariant, Equality)
{
    const int32_t volt = unitCodeFromName("V");
    const int32_t millivolt = unitCodeFromName("mV");
    const struct {
        ValueVariant left;
        ValueVariant right;
        bool equal;
    } cases[] = {
        {ValueVariant(uint32_t {3}), ValueVariant(uint32_t {3}), true},
        {ValueVariant(uint32_t {3}), ValueVariant(3.0f), false},
        {ValueVariant("3"), ValueVariant(uint32_t {3}), false},
        {ValueVariant("Abc"), ValueVariant("Abc"), true},
        {ValueVariant("Abc"), ValueVariant("abc"), false},
        {ValueVariant(10.0f), span(10, -10), true},
        {span(10, -10), ValueVariant(10.0f), true},
        {ValueVariant(10.0f), span(10, 0), false},
        {ValueVariant(kNaN), ValueVariant(kNaN), false},
        {ValueVariant(kNaN), span(kNaN, kNaN), false},
        {span(5, 0), span(5, 0), true},
        {ValueVariant(Scalar {1.0f, volt}), ValueVariant(Scalar {1000.0f, millivolt}), true},
        {ValueVariant(Scalar {1.0f, volt}), ValueVariant(1.0f), false},
        {ValueVariant(RationalScalar::parseWithUnit("1/3", "ms")), ValueVariant(RationalScalar::parseWithUnit("1/3", "ms")), true},
        {ValueVariant(), ValueVariant(), false},
        {ValueVariant(ValueVariant::Str, ValueVariant::Storage(uint32_t {3})), ValueVariant("3"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left.toString() + " == " + c.right.toString());
        EXPECT_EQ(c.left == c.right, c.equal);
        // Checks that != is the exact opposite, also for None and NaN.
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

// Floats print with nine significant digits, so 0.1f shows its rounding as 0.100000001. Span
// bounds print with six, which turns 1.23456789 into 1.23457. Only bounds of equal magnitude
// collapse to one number, and NaN bounds do not count as equal.
TEST(ValueVariant, TextForm)
{
    const struct {
        ValueVariant value;
        const char* text;
    } cases[] = {
        {ValueVariant("text"), "text"},
        {ValueVariant(uint32_t {4294967295u}), "4294967295"},
        {ValueVariant(0.1f), "0.100000001"},
        {ValueVariant(2.0f), "2"},
        {ValueVariant(1e10f), "1e+10"},
        {ValueVariant(-kNaN), "-nan"},
        {ValueVariant(std::numeric_limits<float>::infinity()), "inf"},
        {ValueVariant(-std::numeric_limits<float>::infinity()), "-inf"},
        {span(10, -10), "10"},
        {span(10, 0), "0..10"},
        {span(1.23456789f, -2), "-2..1.23457"},
        {span(kNaN, kNaN), "nan..nan"},
        {ValueVariant(Scalar {1.5f, unitCodeFromName("mV")}), "1.5 mV"},
        {ValueVariant(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toString(), c.text);

    // The float text is printf's "%.9g".
    for (const float f : {0.1f, 1e10f, 3.14159274f, -123456.789f, 1e-7f}) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(f));
        EXPECT_EQ(ValueVariant(f).toString(), expected);
    }
}

TEST(ValueVariant, InconsistentValueThrowsBadGet)
{
    // The two-argument constructor accepts a tag and storage that disagree; the mismatch surfaces
    // at the first typed read.
    const ValueVariant broken(ValueVariant::DW, ValueVariant::Storage(std::string("3")));
    EXPECT_THROW((void)broken.getDW(), boost::bad_get);
    EXPECT_THROW((void)broken.getF(), boost::bad_get);
    EXPECT_THROW((void)broken.isNumeric(), boost::bad_get);
    EXPECT_EQ(broken.toString(), "3"); // by the stored alternative
}

TEST(ValueVariant, CopiesAreDeep)
{
    ValueVariant original("abc");
    ValueVariant copy = original;
    original = ValueVariant(uint32_t {1});
    EXPECT_EQ(copy.toString(), "abc");
    // Assigning a value to itself through a reference must leave its text intact.
    const ValueVariant& self = copy;
    copy = self;
    EXPECT_EQ(copy.toString(), "abc");
}

} // namespace value_variant_test
