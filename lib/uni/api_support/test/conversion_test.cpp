/*
 * Checks the integer parsers and formatters of uni with tables of texts and expected values. Each
 * parser goes through check, which runs every case and compares both the answer and the stored
 * value; PARSER supplies the parser's name and a callable for it. Formatters that report success
 * go through formatted, while the hexadecimal toString is compared directly. Most tables put the
 * last value that fits next to the first one that doesn't.
 */
#include "uni/api_support/conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace conversion_test {

// One parser case: the text and the value it gives, or nullopt for an invalid text.
template <class T>
struct Case {
    std::string text;
    std::optional<T> value;
};

// Every parser must store the value of a valid text and the default otherwise.
template <class T, class Parse>
void check(const char* name, Parse parse, const std::vector<Case<T>>& cases, T defaultValue)
{
    for (const auto& c : cases) {
        // The complement always differs from the default, so a parser that rejects a text without
        // storing the default is caught: for -99, out starts as 98.
        T out = static_cast<T>(~defaultValue);
        const bool valid = parse(c.text, out, defaultValue);
        EXPECT_EQ(valid, c.value.has_value()) << name << " \"" << c.text << "\"";
        // The unary plus promotes 8-bit types to int, so a failure prints a number instead of a
        // character.
        EXPECT_EQ(+out, +c.value.value_or(defaultValue)) << name << " \"" << c.text << "\"";
    }
}

// Expands to two arguments of check, the parser's name as text and a lambda. The lambda is needed
// because names such as parseInt8 are overloaded and can't be passed alone; the type of out picks
// the overload.
#define PARSER(f, T) \
    #f, [](const std::string& text, T& out, T fallback) { return uni::f(text, out, fallback); }

TEST(ParseDecimal, Signed32)
{
    // An empty {} marks a text that must be rejected. The default -99 is none of the expected
    // values, so it can't pass for a parsed one.
    check<int32_t>(PARSER(parseInt32, int32_t),
                   {{"-2147483648", INT32_MIN},
                    {"2147483647", INT32_MAX},
                    {"2147483648", {}},
                    {"-2147483649", {}},
                    {"+7", 7},
                    {"007", 7},
                    {"-0", 0},
                    {" 7", {}},
                    {"7 ", {}},
                    {"", {}},
                    {"-", {}},
                    {"+", {}},
                    {"+-7", {}},
                    {"7x", {}},
                    {"0x7", {}},
                    {"99999999999999999999999", {}}},
                   -99);
}

TEST(ParseDecimal, OtherSignedWidths)
{
    check<int8_t>(PARSER(parseInt8, int8_t), {{"127", 127}, {"128", {}}, {"-128", -128}, {"-129", {}}, {"+0", 0}}, 5);
    // The text is a number, not a character: "65" gives the char with code 65, which is 'A'.
    check<char>(PARSER(parseInt8, char), {{"65", 'A'}, {"-128", static_cast<char>(-128)}, {"128", {}}}, 'z');
    check<int16_t>(PARSER(parseInt16, int16_t), {{"-32768", INT16_MIN}, {"32767", INT16_MAX}, {"32768", {}}}, 1);
    // The expected limits match these texts only where long has 64 bits.
    check<long>(PARSER(parseInt64, long),
                {{"-9223372036854775808", std::numeric_limits<long>::min()},
                 {"9223372036854775807", std::numeric_limits<long>::max()},
                 {"9223372036854775808", {}},
                 {"-9223372036854775809", {}}},
                3L);
    // long long is a type of its own even where it is as wide as long, so its overload needs its
    // own cases.
    check<long long>(PARSER(parseInt64, long long),
                     {{"-9223372036854775808", std::numeric_limits<long long>::min()}, {"9223372036854775808", {}}},
                     3LL);
}

// The wider types refuse any sign, even where the value would fit, as in "-0" or "+7". For 8 bits,
// "-1" turns into 65535 in 16-bit arithmetic and fails the limit of 255, while "-0" stays 0.
TEST(ParseDecimal, Unsigned)
{
    check<uint32_t>(PARSER(parseUInt32, uint32_t),
                    {{"4294967295", UINT32_MAX}, {"4294967296", {}}, {"+7", {}}, {"-1", {}}, {"-0", {}}, {"0", 0}},
                    9u);
    // the 8-bit form takes a sign, but a "-" only survives on zero
    check<uint8_t>(PARSER(parseUInt8, uint8_t),
                   {{"255", 255}, {"256", {}}, {"-1", {}}, {"-0", 0}, {"+12", 12}, {"-", {}}},
                   9);
    check<uint16_t>(PARSER(parseUInt16, uint16_t), {{"65535", 65535}, {"65536", {}}, {"+1", {}}}, 9);
    check<unsigned long>(PARSER(parseUInt64, unsigned long),
                         {{"18446744073709551615", std::numeric_limits<unsigned long>::max()},
                          {"18446744073709551616", {}}},
                         9UL);
    check<unsigned long long>(PARSER(parseUInt64, unsigned long long), {{"18446744073709551615", ~0ULL}, {"-1", {}}}, 9ULL);
}

TEST(ParseHex, StreamForms)
{
    // "100" is 256, one above the limit. White space is skipped in front only: the blank in "1a "
    // stays unread and makes the text invalid.
    check<uint8_t>(PARSER(parseHex16, uint8_t),
                   {{"ff", 255}, {"FF", 255}, {"100", {}}, {" 1a", 26}, {"1a ", {}}, {"0x1A", 26}, {"", {}}, {"g", {}}},
                   3);
    // The sign applies to the magnitude, so "-80" is -128, while "ff" is 255 and out of range
    // rather than the bit pattern of -1.
    check<int8_t>(PARSER(parseHexInt8, int8_t), {{"7f", 127}, {"ff", {}}, {"-80", -128}, {"-81", {}}, {"0X10", 16}}, 3);
    check<char>(PARSER(parseHexInt8, char), {{"41", 'A'}, {"ff", {}}}, 'z');

    uint8_t u = 0;
    // A literal selects the const char* overload, which the std::string lambda of PARSER never
    // reaches.
    EXPECT_TRUE(uni::parseHex16("0a", u, 1));
    EXPECT_EQ(u, 10);
    EXPECT_FALSE(uni::parseHex16(static_cast<const char*>(nullptr), u, 1));
    // The default has replaced the 10 from the call before, so a null text stores it like any
    // other invalid text.
    EXPECT_EQ(u, 1);
    int8_t s = 0;
    EXPECT_TRUE(uni::parseHexInt8("-1", s, 1));
    EXPECT_EQ(s, -1);
    EXPECT_FALSE(uni::parseHexInt8(static_cast<const char*>(nullptr), s, 2));
    EXPECT_EQ(s, 2);
    char c = 0;
    EXPECT_FALSE(uni::parseHexInt8(static_cast<const char*>(nullptr), c, 'q'));
    EXPECT_EQ(c, 'q');
    // the standard string form reads the whole text, not up to an embedded terminator
    EXPECT_FALSE(uni::parseHex16(std::string("1a\0", 3), u, 1));
}

TEST(ParseHex, PrefixedForms)
{
    // Digits are hexadecimal with or without the prefix, so "10" gives 16. Leading zeros don't
    // count towards the eight digits: the twelve digits of "000000000001" pass, while the nine of
    // "100000000" don't. A prefix needs at least one digit after it and may appear only once.
    check<uint32_t>(PARSER(parseHexOrDecimal32, uint32_t),
                    {{"ffffffff", 0xFFFFFFFF},
                     {"100000000", {}},
                     {"0x", {}},
                     {"0X", {}},
                     {"000000000001", 1},
                     {"x1", {}},
                     {"10", 16},
                     {"0x10", 16},
                     {"0X10", 16},
                     {"", {}},
                     {"-1", {}},
                     {"+1", {}},
                     {" 1", {}},
                     {"1 ", {}},
                     {"0x0x1", {}},
                     {"0x00000000ABCDEF01", 0xABCDEF01}},
                    7u);
    // 0x100000000 would fit 64 bits but needs 33, so it is rejected here too.
    check<unsigned long>(PARSER(parseHexUInt64, unsigned long), {{"0x100000000", {}}, {"0xFFFFFFFF", 0xFFFFFFFFUL}}, 7UL);
    check<unsigned long long>(PARSER(parseHexUInt64, unsigned long long), {{"0x100000000", {}}, {"aB", 0xAB}}, 7ULL);
    // 0x8000 is 32768, one above the largest int16_t, and must not wrap to -32768.
    check<int16_t>(PARSER(parseHexInt16, int16_t), {{"0x8000", {}}, {"7fff", 0x7FFF}}, 7);
    check<uint16_t>(PARSER(parseHexUInt16, uint16_t), {{"0xFFFF", 0xFFFF}, {"10000", {}}}, 7);
    check<int32_t>(PARSER(parseHexInt32, int32_t), {{"0x7FFFFFFF", INT32_MAX}, {"0x80000000", {}}}, 7);
}

#undef PARSER

// type_identity_t keeps value out of the deduction, so T comes from the formatter alone and a
// plain int such as -5 converts to it.
template <class T>
std::string formatted(bool (*format)(T, std::string&, const std::string&), std::type_identity_t<T> value)
{
    // This text would remain if a formatter answered true without storing anything.
    std::string out = "untouched";
    EXPECT_TRUE(format(value, out, "fallback"));
    return out;
}

TEST(FormatDecimal, Texts)
{
    EXPECT_EQ(formatted(uni::intToString, -5), "-5");
    EXPECT_EQ(formatted(uni::intToString, 0), "0");
    EXPECT_EQ(formatted(uni::int16ToString, int16_t{-32768}), "-32768");
    EXPECT_EQ(formatted(uni::uint16ToString, uint16_t{65535}), "65535");
    EXPECT_EQ(formatted(uni::uintToString, 4294967295u), "4294967295");
    // int8ToString has overloads for int8_t and char, so T must be named to choose one.
    EXPECT_EQ(formatted<int8_t>(uni::int8ToString, -128), "-128");
    EXPECT_EQ(formatted<char>(uni::int8ToString, 'A'), "65");
    EXPECT_EQ(formatted<uint8_t>(uni::uint8ToString, 255), "255");
    // The smallest value has no positive counterpart in its type, so a formatter that simply
    // negated it would overflow.
    EXPECT_EQ(formatted<long>(uni::int64ToString, std::numeric_limits<long>::min()), "-9223372036854775808");
    EXPECT_EQ(formatted<long long>(uni::int64ToString, -1), "-1");
    EXPECT_EQ(formatted<unsigned long>(uni::uint64ToString, ~0UL), "18446744073709551615");
    EXPECT_EQ(formatted<unsigned long long>(uni::uint64ToString, 10), "10");
}

TEST(FormatHex, Texts)
{
    EXPECT_EQ(uni::toString(uint32_t{255}), "ff");
    EXPECT_EQ(uni::toString(uint32_t{0}), "0");
    EXPECT_EQ(uni::toString(uint32_t{0xDEADBEEF}), "deadbeef");
    EXPECT_EQ(uni::toString(uint64_t{0x123456789ABCDEF0}), "123456789abcdef0");
    EXPECT_EQ(uni::toString(-1), "ffffffff"); // a signed value prints as its 32-bit pattern
    // Widening to 32 bits copies the sign, which gives eight digits instead of the four of the
    // 16-bit pattern.
    EXPECT_EQ(uni::toString(int16_t{-1}), "ffffffff");
    // An unsigned value widens with zeros, and these are not printed.
    EXPECT_EQ(uni::toString(uint16_t{0x1F}), "1f");
    // One more than 32 bits can hold, so a cut to 32 bits would print "0".
    EXPECT_EQ(uni::toString(0x100000000ULL), "100000000");
}

} // namespace conversion_test
