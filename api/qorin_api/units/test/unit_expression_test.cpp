/*
 * Checks how eight dimension exponents become a readable unit such as m/s2. splitTerms sorts them
 * into numerator and denominator terms, and the formatters join those into UTF-8, ASCII, Latin-1
 * or wide text, each with its own signs. The last test runs the same path from a catalog quantity.
 */
#include "qorin_api/units/unit_catalog.h"
#include "qorin_api/units/unit_expression.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace unit_expression_test {

using Exponents = std::vector<int32_t>;

// The last argument permits the few Latin-1 superscripts and the middle dot. Without it the text
// stays pure ASCII.
std::string ascii(const Exponents& dimension, bool latin1 = false)
{
    const units::UnitExpression e = units::splitTerms(dimension);
    return units::formatTermsNarrow(e.numerator, e.denominator, latin1);
}

std::wstring wide(const Exponents& dimension)
{
    const units::UnitExpression e = units::splitTerms(dimension);
    return units::formatTermsWide(e.numerator, e.denominator);
}

TEST(SplitTerms, NumeratorAndDenominatorInDimensionOrder)
{
    // Zero exponents are dropped and denominator terms store positive numbers, so -3 becomes s
    // with 3. Entries after the eighth, like the 99, are ignored, but fewer than eight throw.
    const units::UnitExpression e = units::splitTerms(Exponents {2, 1, -3, -1, 0, 0, 0, 1, 99});
    EXPECT_EQ(e.numerator, (units::UnitTerms {{"m", 2}, {"kg", 1}, {"rad", 1}}));
    EXPECT_EQ(e.denominator, (units::UnitTerms {{"s", 3}, {"A", 1}}));
    EXPECT_THROW(units::splitTerms(Exponents {1, 0, 0}), std::invalid_argument);
}

TEST(SplitTerms, ExtremeExponents)
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    // lowest + 1 is exactly -highest, the largest magnitude that still fits when the sign is
    // turned.
    const units::UnitExpression e = units::splitTerms(Exponents {highest, lowest + 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(e.numerator, (units::UnitTerms {{"m", highest}}));
    EXPECT_EQ(e.denominator, (units::UnitTerms {{"kg", highest}}));
    // Its magnitude does not fit the denominator's exponent: refused, not wrapped.
    EXPECT_THROW(units::splitTerms(Exponents {0, 0, 0, 0, 0, 0, 0, lowest}), std::invalid_argument);
}

TEST(FormatTerms, WorkedResults)
{
    struct Case {
        Exponents dimension;
        const char* utf8;
        const char* ascii;
        const wchar_t* wide;
    };
    const Case cases[] = {
        {{1, 0, -1, 0, 0, 0, 0, 0}, "m\u2215s", "m/s", L"m/s"},
        {{1, 0, -2, 0, 0, 0, 0, 0}, "m\u2215s\u00B2", "m/s2", L"m/s\u00B2"},
        {{0, 0, -1, 0, 0, 0, 0, 0}, "\u00B9\u2215s", "1/s", L"\u215F/s"},
        {{2, 1, -3, 0, 0, 0, 0, 0}, "(m\u00B2\u00B7kg)\u2215s\u00B3", "(m2*kg)/s3", L"(m\u00B2 kg)/s\u00B3"},
        {{2, 1, -3, -1, 0, 0, 0, 0}, "(m\u00B2\u00B7kg)\u2215(s\u00B3\u00B7A)", "(m2*kg)/(s3*A)", L"(m\u00B2 kg)/(s\u00B3 A)"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "\u00B9", "1", L"1"},
        {{1, 1, 0, 0, 0, 0, 0, 0}, "m\u00B7kg", "m*kg", L"m kg"}, // no parentheses without a denominator
        {{4, 0, 0, 0, 0, 0, 0, 0}, "m\u2074", "m4", L"m\u2074"},
        {{0, 0, -1, -2, 0, 0, 0, 0}, "\u00B9\u2215(s\u00B7A\u00B2)", "1/(s*A2)", L"\u215F/(s A\u00B2)"},
        // two-digit exponents get superscript digits
        {{10, 0, 0, 0, 0, 0, 0, 0}, "m\u00B9\u2070", "m10", L"m\u00B9\u2070"},
        {{0, 0, -12, 0, 0, 0, 0, 0}, "\u00B9\u2215s\u00B9\u00B2", "1/s12", L"\u215F/s\u00B9\u00B2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(units::exponentsToUtf8(c.dimension), c.utf8) << c.ascii;
        EXPECT_EQ(ascii(c.dimension), c.ascii);
        EXPECT_EQ(wide(c.dimension), c.wide) << c.ascii;
    }
}

TEST(FormatTerms, Latin1)
{
    // The literal is split before the A because a hex escape takes in all hex digits that follow,
    // and A is one.
    EXPECT_EQ(ascii({2, 1, -3, -1, 0, 0, 0, 0}, true), "(m\xB2\xB7kg)/(s\xB3\xB7" "A)");
    EXPECT_EQ(ascii({4, 0, 0, 0, 0, 0, 0, 0}, true), "m4");
    // Latin-1 has superscripts for 1, 2 and 3 only. A number it cannot write entirely that way
    // stays in plain digits, so 10 does not become a raised 1 with a normal 0.
    EXPECT_EQ(ascii({10, 0, 0, 0, 0, 0, 0, 0}, true), "m10");
    EXPECT_EQ(ascii({0, 0, -1, 0, 0, 0, 0, 0}, true), "1/s");
}

TEST(FormatTerms, WideDecodesSymbols)
{
    // Symbols are decoded from UTF-8. The invalid byte 0xFF turns into one replacement character,
    // and the exponent still follows.
    const units::UnitTerms numerator {{"\xCE\xBC" "m", 1}, {"bad\xFF", 2}};
    EXPECT_EQ(units::formatTermsWide(numerator, {}), L"\u03BCm bad\uFFFD\u00B2");
}

TEST(ExponentTexts, EveryRow)
{
    struct Case {
        int32_t exponent;
        const char* utf8;
        const wchar_t* wide;
        const char* latin1;
    };
    // Called directly, these functions also write 0 and 1, which the formatted terms leave out or
    // shorten. Latin-1 has no raised minus, so -2 uses plain characters although 2 alone would be
    // raised.
    const Case cases[] = {
        {0, "\u2070", L"\u2070", "0"},
        {1, "\u00B9", L"\u00B9", "\xB9"},
        {2, "\u00B2", L"\u00B2", "\xB2"},
        {3, "\u00B3", L"\u00B3", "\xB3"},
        {4, "\u2074", L"\u2074", "4"},
        {9, "\u2079", L"\u2079", "9"},
        {10, "\u00B9\u2070", L"\u00B9\u2070", "10"},
        {-2, "\u207B\u00B2", L"\u207B\u00B2", "-2"},
        {-12, "\u207B\u00B9\u00B2", L"\u207B\u00B9\u00B2", "-12"},
        {-1, "\u207B\u00B9", L"\u207B\u00B9", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(units::superscriptUtf8(c.exponent), c.utf8) << c.exponent;
        EXPECT_EQ(units::superscriptWide(c.exponent), c.wide) << c.exponent;
        EXPECT_EQ(units::exponentLatin1(c.exponent), c.latin1) << c.exponent;
    }
}

TEST(IsAscii, TopBit)
{
    EXPECT_TRUE(units::isAscii("kg"));
    EXPECT_TRUE(units::isAscii(""));
    EXPECT_FALSE(units::isAscii("\xCE\xBCV"));
    // 0x80 is the lowest byte with the top bit set, so it marks the edge of the check.
    EXPECT_FALSE(units::isAscii("m\x80"));
}

TEST(Quantity, TextForms)
{
    const units::UnitCatalog catalog;
    const units::Quantity* voltage = catalog.quantityOfKind(0x00010000);
    // The assertion stops the test here, because the lines below dereference the pointer.
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(voltage->toUtf8(), "(m\u00B2\u00B7kg)\u2215(s\u00B3\u00B7A)");
    EXPECT_EQ(voltage->toText(false), "(m2*kg)/(s3*A)");
    EXPECT_EQ(voltage->toWide(), L"(m\u00B2 kg)/(s\u00B3 A)");
    EXPECT_EQ(voltage->splitTerms().denominator.size(), 2u);
}

} // namespace unit_expression_test
