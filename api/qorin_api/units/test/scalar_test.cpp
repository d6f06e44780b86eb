/*
 * Checks the unit table, the searches over it by name and by code, and the value-with-unit type
 * built on those codes. The tests climb from table rows to lookups, then to code fields,
 * conversion, arithmetic, comparison and stream output, and the later ones rest on the behaviour
 * pinned by the earlier ones. Conversion is the common step: sums, ratios and comparisons of mixed
 * units all depend on it. Tests share only constants, so they can run in any order.
 */
#include "qorin_api/units/scalar.h"

#include "unit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace scalar_test {

using namespace unit_codes;

// Inside this namespace the name hides the C library function nan that <cmath> may declare
// globally.
const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(UnitTable, RowsInOrderEndingWithTheInvalidCode)
{
    // The count includes the closing invalid row, which is why index 53 is the last one.
    EXPECT_EQ(std::size(UnitTable), 54u);
    EXPECT_EQ(UnitTable[53].code, UNIT_INVALID);
    EXPECT_STREQ(UnitTable[53].name, "");
    // Position is checked along with content because searches return the first match, so moving a
    // row can change which of two equal or similar names wins.
    const std::pair<int, SymbolTableRow> sampled[] = {
        {0, {0x00010000, "V"}},   {3, {0x0001100C, "pVolt"}}, {23, {0x00020009, "GA"}},
        {34, {0x00050000, "mV/V"}}, {38, {0x00071003, "ms"}}, {45, {0x00090001, "%o"}},
        {52, {0x000C0000, "deg"}},
    };
    for (const auto& [index, row] : sampled) {
        EXPECT_EQ(UnitTable[index].code, row.code) << index;
        EXPECT_STREQ(UnitTable[index].name, row.name) << index;
    }
}

TEST(UnitTable, NamesAndCodes)
{
    EXPECT_STREQ(unitName(msec), "msec"); // the first name listed wins over "ms"
    EXPECT_STREQ(unitName(V), "V");
    // The code has the kind of percent but no row of its own. The answer is an empty string and
    // not null, so callers can print it directly.
    EXPECT_STREQ(unitName(0x00090002), "");
    EXPECT_STREQ(unitName(UNIT_INVALID), "");

    // Matching is exact: case counts and blanks are not trimmed. Several names may share one code,
    // so a round trip can change the text: "ms" gives the code whose name reads back as "msec".
    const std::pair<const char*, int32_t> names[] = {
        {"mV", mV}, {"MV", 0x00010006}, {"mv", UNIT_INVALID}, {"ms", msec},   {"msec", msec},
        {"%o", perMille}, {"Volt", V}, {"s", UNIT_INVALID}, {"", UNIT_INVALID}, {"mV ", UNIT_INVALID},
    };
    // The quotes make the empty name and the trailing blank visible in a failure message.
    for (const auto& [name, code] : names)
        EXPECT_EQ(unitCodeFromName(name), code) << '"' << name << '"';
    EXPECT_EQ(unitCodeFromName(std::string("kHz")), kHz);
    EXPECT_EQ(unitCodeFromName(static_cast<const char*>(nullptr)), UNIT_INVALID);
}

// A family table as the property families write them: neutral special rows and a
// PARAM_NOT_KNOWN end row.
const SymbolTableRow kFamilyTable[] = {
    {0x00010001, "Single"},         {0x00020001, "Single"},       {0x00010002, "Diff"},
    {0x7FFFFC00, "PARAM_NOT_USED"}, {0x7FFFF400, "Auto"},         {static_cast<int32_t>(0x7FFFF800), nullptr},
};

TEST(UnitTableLookup, NamesWithinAKind)
{
    // UNIT_INVALID as the kind means any kind here, so the first of the two "Single" rows answers.
    EXPECT_EQ(lookupUnitCode("single", UNIT_INVALID, kFamilyTable), 0x00010001);
    EXPECT_EQ(lookupUnitCode("SINGLE", 0x00020005, kFamilyTable), 0x00020001); // lower bits of the kind ignored
    EXPECT_EQ(lookupUnitCode("diff", 0x00020000, kFamilyTable), 0x7FFFF800);   // the end row's code
    EXPECT_EQ(lookupUnitCode("auto", 0x00030000, kFamilyTable), 0x7FFFF400);   // neutral rows fit every kind
    // A null text gives -1 in this form but the end row's code in the exact form below, so a
    // caller testing for a miss must know which form it called.
    EXPECT_EQ(lookupUnitCode(nullptr, UNIT_INVALID, kFamilyTable), -1);

    // The exact form respects case, so the lower-case spelling that matched above now falls
    // through to the end row.
    EXPECT_EQ(lookupUnitCodeExact("single", UNIT_INVALID, kFamilyTable), 0x7FFFF800);
    EXPECT_EQ(lookupUnitCodeExact("Diff", 0x00010000, kFamilyTable), 0x00010002);
    EXPECT_EQ(lookupUnitCodeExact(nullptr, UNIT_INVALID, kFamilyTable), 0x7FFFF800);
    EXPECT_EQ(lookupUnitCode("mv", UNIT_INVALID, UnitTable), mV); // "mV" is listed before "MV"
}

TEST(UnitTableLookup, CodesWithinAKind)
{
    // With 0 as the kind, a full code is found by its own upper half.
    EXPECT_STREQ(lookupUnitName(0x00020001, 0, kFamilyTable), "Single");
    EXPECT_STREQ(lookupUnitName(0x0002, 0x00010000, kFamilyTable), "Diff"); // bare lower 16 bits
    // The bare 0x0002 is completed with the given kind to 0x00020002, which has no row, whereas
    // kind 0x0001 above gave 0x00010002.
    EXPECT_STREQ(lookupUnitName(0x0002, 0x00020000, kFamilyTable), "");
    EXPECT_STREQ(lookupUnitName(0x7FFFF400, 0x00020000, kFamilyTable), "Auto");
    // Any kind: only the neutral rows answer.
    EXPECT_STREQ(lookupUnitName(0x7FFFFC00, UNIT_INVALID, kFamilyTable), "PARAM_NOT_USED");
    // Unlike the search by name, a search by code does not take UNIT_INVALID as a wildcard for
    // ordinary rows.
    EXPECT_STREQ(lookupUnitName(0x00010001, UNIT_INVALID, kFamilyTable), "");
}

TEST(Scalar, CodeFields)
{
    const Scalar s {2.0f, mV};
    EXPECT_EQ(sizeof(Scalar), 8u);
    // The kind is the code with its lower 16 bits cleared. That equals V because the reference
    // unit has exponent 0.
    EXPECT_EQ(s.kind(), V);
    EXPECT_TRUE(s.hasKind(kV));
    EXPECT_FALSE(s.hasKind(A));
    EXPECT_EQ(s.exponent(), -3);
    // Bit 0x1000 makes the exponent negative and the bits below it hold the magnitude: 0x100C is
    // -12, while 0x0009 is 9.
    EXPECT_EQ(Scalar::exponentOf(0x0001100C), -12);
    EXPECT_EQ(Scalar::exponentOf(0x00040009), 9);
    EXPECT_TRUE(s.isValid());
    EXPECT_FALSE((Scalar {1.0f, UNIT_INVALID}).isValid());
    EXPECT_FALSE((Scalar {1.0f, UNIT_PLAIN}).isValid());
    EXPECT_FALSE(Scalar {}.isValid());
}

TEST(Scalar, ConvertTo)
{
    struct Case {
        Scalar from;
        int32_t to;
        Scalar expected;
    };
    // The value is scaled by ten to the source exponent minus the target exponent: mV to V is -3 -
    // 0, so 1500 becomes 1.5. Different kinds yield 0 with the invalid code and no exception.
    const Case cases[] = {
        {{1500.0f, mV}, V, {1.5f, V}},
        {{1.5f, V}, mV, {1500.0f, mV}},
        {{2.0f, kV}, mV, {2e6f, mV}},
        {{1.0f, V}, A, {0.0f, UNIT_INVALID}},
        // Plain and invalid share kind 0xFFFF; their exponents are 1 and 0.
        {{2.0f, UNIT_PLAIN}, UNIT_INVALID, {20.0f, UNIT_INVALID}},
        // Codes that differ outside the exponent bits keep the own code.
        {{3.0f, V}, 0x00012000, {3.0f, V}},
        // A per mille is a tenth of a percent, whatever the exponent bits of its code say.
        {{5.0f, percent}, perMille, {50.0f, perMille}},
        {{50.0f, perMille}, percent, {5.0f, percent}},
    };
    for (const Case& c : cases) {
        const Scalar converted = c.from.convertTo(c.to);
        EXPECT_FLOAT_EQ(converted.value, c.expected.value) << c.from << " to " << std::hex << c.to;
        EXPECT_EQ(converted.unit, c.expected.unit) << c.from << " to " << std::hex << c.to;
    }
    EXPECT_EQ((Scalar {250.0f, mV}).toBaseUnit().unit, V);
    EXPECT_FLOAT_EQ((Scalar {250.0f, mV}).toBaseUnit().value, 0.25f);
}

// Every pair of table units of one kind converts as pow(10, difference) times the value.
TEST(Scalar, ConvertToAgreesWithPow)
{
    for (const SymbolTableRow& from : UnitTable) {
        for (const SymbolTableRow& to : UnitTable) {
            // Kinds are compared by the upper 16 bits. The invalid row is left out, and a unit
            // paired with itself stays in with factor 1.
            if (from.code == UNIT_INVALID || to.code == UNIT_INVALID || (from.code >> 16) != (to.code >> 16))
                continue;
            const float value = 1234.567f;
            const double factor = std::pow(10.0, Scalar::exponentOf(from.code) - Scalar::exponentOf(to.code));
            // The comparison is exact, so the conversion has to multiply in double and round to
            // float once at the end. Dividing, or rounding the factor first, could differ in the
            // last bit.
            EXPECT_EQ((Scalar {value, from.code}).convertTo(to.code).value, static_cast<float>(factor * value))
                << from.name << " to " << to.name;
        }
    }
    // Beyond the usual prefixes as well.
    EXPECT_FLOAT_EQ((Scalar {1.0f, 0x00010019}).convertTo(V).value, 1e25f);
    // 0x1019 is exponent -25, so 1e30 shrinks to 1e5.
    EXPECT_FLOAT_EQ((Scalar {1e30f, 0x00011019}).convertTo(V).value, 1e5f);
}

TEST(Scalar, Arithmetic)
{
    const Scalar sum = Scalar {1.0f, V} + Scalar {500.0f, mV};
    EXPECT_FLOAT_EQ(sum.value, 1.5f);
    EXPECT_EQ(sum.unit, V);
    // Operands with the same unit are added as they are and keep that unit, unlike the difference
    // below.
    const Scalar sameUnit = Scalar {2.0f, mV} + Scalar {3.0f, mV};
    EXPECT_FLOAT_EQ(sameUnit.value, 5.0f);
    EXPECT_EQ(sameUnit.unit, mV);
    // Subtraction always lands in the reference unit.
    const Scalar difference = Scalar {2.0f, mV} - Scalar {3.0f, mV};
    EXPECT_FLOAT_EQ(difference.value, -0.001f);
    EXPECT_EQ(difference.unit, V);
    // Mixed kinds are reported through the result alone, as 0 with the invalid code.
    for (const Scalar invalid : {Scalar {1.0f, V} + Scalar {1.0f, A}, Scalar {1.0f, V} - Scalar {1.0f, A}}) {
        EXPECT_EQ(invalid.value, 0.0f);
        EXPECT_EQ(invalid.unit, UNIT_INVALID);
    }

    Scalar s {3.0f, mV};
    EXPECT_FLOAT_EQ((s * 2.0f).value, 6.0f);
    EXPECT_FLOAT_EQ((s / 2.0f).value, 1.5f);
    // The compound forms change s, the plain ones above do not, so the order matters: 3 * 4 is 12,
    // then 12 / 3 is 4.
    EXPECT_FLOAT_EQ((s *= 4.0f).value, 12.0f);
    EXPECT_FLOAT_EQ((s /= 3.0f).value, 4.0f);
    EXPECT_EQ(s.unit, mV);
    // The sign bit is read directly because -0 and 0 compare equal.
    EXPECT_FALSE(std::signbit((Scalar {-0.0f, V}).abs().value));
    EXPECT_FLOAT_EQ((Scalar {-2.5f, V}).abs().value, 2.5f);

    EXPECT_FLOAT_EQ((Scalar {1.0f, V}).ratio({500.0f, mV}), 2.0f);
    EXPECT_TRUE(std::isinf((Scalar {1.0f, V}).ratio({1.0f, A}))); // unchecked: divides by the invalid 0
}

TEST(Scalar, RelationalOperators)
{
    struct Case {
        Scalar left;
        Scalar right;
        bool eq, ne, lt, le, gt, ge;
    };
    // Equality means that neither side is greater, which is why NaN equals 1 V. An invalid scalar
    // is less than itself, so sorting with < needs valid scalars of one kind.
    const Case cases[] = {
        {{1.0f, V}, {1000.0f, mV}, true, false, false, true, false, true},
        {{2.0f, V}, {1500.0f, mV}, false, true, false, false, true, true},
        {{1.0f, mV}, {1.0f, V}, false, true, true, true, false, false},
        // incompatible kinds, and an invalid left operand
        {{1.0f, V}, {1.0f, A}, false, true, true, true, false, false},
        {{1.0f, UNIT_INVALID}, {1.0f, UNIT_INVALID}, false, true, true, true, false, false},
        // NaN: neither side is greater
        {{nan, V}, {1.0f, V}, true, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " vs " << c.right);
        EXPECT_EQ(c.left == c.right, c.eq);
        EXPECT_EQ(c.left != c.right, c.ne);
        EXPECT_EQ(c.left < c.right, c.lt);
        EXPECT_EQ(c.left <= c.right, c.le);
        EXPECT_EQ(c.left > c.right, c.gt);
        EXPECT_EQ(c.left >= c.right, c.ge);
    }
}

TEST(Scalar, ThreeWayComparisons)
{
    // -1 stands for "less" and also for "not comparable". Callers that care must compare the kinds
    // first.
    EXPECT_EQ((Scalar {1.0f, V}).compare({1.0f, A}), -1);
    EXPECT_EQ((Scalar {2.0f, V}).compare({1500.0f, mV}), 1);
    EXPECT_EQ((Scalar {1.0f, V}).compare({1000.0f, mV}), 0);
    EXPECT_EQ((Scalar {1.0f, mV}).compare({1.0f, V}), -1);
    EXPECT_EQ((Scalar {nan, V}).compare({1.0f, V}), 0);
    // Signs are dropped after the units are matched: 3 V against 2 V gives 1, while the signed
    // comparison below gives -1.
    EXPECT_EQ((Scalar {-3.0f, V}).compareMagnitude({2000.0f, mV}), 1);
    EXPECT_EQ((Scalar {-3.0f, V}).compare({2000.0f, mV}), -1);
    EXPECT_EQ((Scalar {-2.0f, V}).compareMagnitude({2000.0f, mV}), 0);
    EXPECT_EQ((Scalar {1.0f, V}).compareMagnitude({-5.0f, A}), -1);
}

TEST(Scalar, NearlyEqual)
{
    struct Case {
        Scalar a;
        Scalar b;
        double tolerance;
        bool expected;
    };
    // The relative difference must stay within the tolerance, limit included. 1.0005 against 1
    // differs by about 0.0005, which passes 0.001 and fails 0.0001.
    const Case cases[] = {
        {{1.0005f, V}, {1.0f, V}, 0.001, true},
        {{1.0005f, V}, {1.0f, V}, 0.0001, false},
        {{1000.5f, mV}, {1.0f, V}, 0.001, true},
        {{0.0f, V}, {0.0f, V}, 0.0, true},
        {{0.0f, V}, {1e-30f, V}, 0.001, false}, // relative to both: small against 1e-30, not against 0
        {{1.0f, V}, {1.0f, A}, 0.5, false},
        {{1.0f, UNIT_PLAIN}, {1.0f, UNIT_PLAIN}, 0.5, false}, // plain numbers are never nearly equal
        {{1.0f, UNIT_INVALID}, {1.0f, UNIT_INVALID}, 0.5, false},
        {{nan, V}, {1.0f, V}, 1.0, false},
        {{1.0f, V}, {nan, V}, 1.0, false},
        // against 0 the relative difference is the largest double, not infinity
        {{1.0f, V}, {0.0f, V}, std::numeric_limits<double>::max(), true},
        {{1.0f, V}, {0.0f, V}, 1e300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.nearlyEqual(c.b, c.tolerance), c.expected) << c.a << " ~ " << c.b << " within " << c.tolerance;
}

TEST(Scalar, StreamOutput)
{
    // Small values are shortened: 0.0001234 loses its last digit, which a default stream would
    // print. Trailing zeros are dropped and negative zero keeps its sign.
    const std::pair<Scalar, const char*> cases[] = {
        {{100.0f, V}, "100 V"},
        {{0.5f, kHz}, "0.5 kHz"},
        {{10.0f, V}, "10 V"},
        {{1.5f, mV}, "1.5 mV"},
        {{2.0f, msec}, "2 msec"},
        {{0.0001234f, V}, "0.000123 V"},
        {{-0.0f, V}, "-0 V"},
        {{1.5f, 0x00090002}, "1.5 "}, // unknown code: the name is empty
    };
    for (const auto& [scalar, text] : cases) {
        // A new stream for each case keeps earlier text out of the comparison.
        std::ostringstream out;
        out << scalar;
        EXPECT_EQ(out.str(), text);
    }
}

} // namespace scalar_test
