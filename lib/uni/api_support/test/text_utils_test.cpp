#include "uni/api_support/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace text_utils_test {

TEST(NoCaseComparisons, Table)
{
    const char* same = "AbC";
    const char* empty1 = "";
    const char* empty2 = std::string_view("x\0", 2).data() + 1; // another empty text
    struct Row {
        bool (*function)(const char*, const char*);
        const char* name;
        const char* a;
        const char* b;
        bool expected;
    };
    const Row rows[] = {
        {uni::equalsNoCase, "equals", "AI0", "ai", true},
        {uni::equalsNoCase, "equals", "ai", "AI0", false},
        {uni::equalsNoCase, "equals", "Default/x", "default/", true},
        {uni::equalsNoCase, "equals", "abc", "", true},
        {uni::equalsNoCase, "equals", "", "a", false},
        {uni::equalsNoCase, "equals", nullptr, nullptr, true},
        {uni::equalsNoCase, "equals", nullptr, "a", false},
        {uni::equalsNoCase, "equals", "a", nullptr, false},
        {uni::equalsNoCase, "equals", same, same, true},
        {uni::endsWithNoCase, "endsWith", "Board.XML", ".xml", true},
        {uni::endsWithNoCase, "endsWith", "Board.XML", "board", false},
        {uni::endsWithNoCase, "endsWith", "ml", ".xml", false},
        {uni::endsWithNoCase, "endsWith", "x", "", true},
        {uni::endsWithNoCase, "endsWith", nullptr, nullptr, true},
        {uni::endsWithNoCase, "endsWith", "x", nullptr, false},
        {uni::endsWithNoCase, "endsWith", nullptr, "x", false},
        {uni::containsNoCase, "contains", "HwTest Result", "test r", true},
        {uni::containsNoCase, "contains", "HwTest", "tests", false},
        {uni::containsNoCase, "contains", "abc", "abc", true},
        {uni::containsNoCase, "contains", "abc", "", true},
        {uni::containsNoCase, "contains", empty1, empty2, false},
        {uni::containsNoCase, "contains", "abc", nullptr, true},
        {uni::containsNoCase, "contains", nullptr, "a", false},
        {uni::containsNoCase, "contains", nullptr, nullptr, true},
        {uni::containsNoCase, "contains", empty1, empty1, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.function(row.a, row.b), row.expected)
            << row.name << "(" << (row.a ? row.a : "null") << ", " << (row.b ? row.b : "null") << ")";
}

// Only A to Z fold; a byte of a UTF-8 character stays whatever the locale would make of it.
TEST(AsciiLowerCase, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(uni::asciiLowerCase("AiAll/Range-V3"), "aiall/range-v3");
    EXPECT_EQ(uni::asciiLowerCase("\xC3\x84X@[`{"), "\xC3\x84x@[`{");
    EXPECT_EQ(uni::asciiLowerCase(""), "");
}

TEST(BoundedLength, StopsAtTheBound)
{
    EXPECT_EQ(uni::boundedLength(nullptr, 10), 0u);
    EXPECT_EQ(uni::boundedLength("abc", 10), 3u);
    EXPECT_EQ(uni::boundedLength("abc", 2), 2u);
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(uni::boundedLength(unterminated, sizeof unterminated), 4u);
}

TEST(Trimming, Forms)
{
    std::string text = "value///";
    uni::trimTrailing(text, '/');
    EXPECT_EQ(text, "value");
    text = "////";
    uni::trimTrailing(text, '/');
    EXPECT_EQ(text, "");

    text = " \t a b \r\n";
    uni::trimTrailingAny(text, " \r\n");
    EXPECT_EQ(text, " \t a b");
    uni::trimLeadingAny(text, " \t");
    EXPECT_EQ(text, "a b");
    text = "\t \t";
    uni::trimLeadingAny(text, " \t");
    EXPECT_EQ(text, "");
    text = "abc";
    uni::trimTrailingAny(text, "");
    EXPECT_EQ(text, "abc");
}

TEST(SkipWhitespace, LeavesTheNextCharacter)
{
    std::istringstream in(" \t\v\r\n\fx y");
    EXPECT_EQ(uni::skipWhitespace(in), 'x');
    EXPECT_EQ(in.get(), 'x');
    EXPECT_EQ(uni::skipWhitespace(in), 'y');
    in.get();
    EXPECT_EQ(uni::skipWhitespace(in), std::char_traits<char>::eof());

    std::istringstream withZero(std::string("\0 a", 3));
    EXPECT_EQ(uni::skipWhitespace(withZero), 0); // a NUL byte is not white space
}

TEST(Utf8, StructureTest)
{
    const std::pair<std::string, std::string::size_type> rows[] = {
        {"", std::string::npos},
        {"plain", std::string::npos},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", std::string::npos}, // ä € and an emoji
        {"\xC0\x80", std::string::npos},                                // over-long forms pass
        {"ab\xE4", 2},                                                   // text ends inside a character
        {"a\xC3\xA4 \xE4x", 1},                                          // the first byte >= 0x80
        {"\x80", 0},
        {"\xF8\x88\x80\x80\x80", 0},
        {"a\xE2\x82", 1},
        {"a\xE2\x28\xA1", 1},
    };
    for (const auto& [text, position] : rows)
        EXPECT_EQ(uni::nonUtf8Position(text), position) << testing::PrintToString(text);
}

TEST(Utf8, Cp1252Conversion)
{
    EXPECT_EQ(uni::cp1252ToUtf8("\x80\x85\x99\x81\xA0\xFF", 0),
              "\xE2\x82\xAC\xE2\x80\xA6\xE2\x84\xA2\xC2\x81\xC2\xA0\xC3\xBF");
    EXPECT_EQ(uni::cp1252ToUtf8("\xE4\xE4", 1), "\xE4\xC3\xA4"); // bytes before the start stay
    EXPECT_EQ(uni::cp1252ToUtf8("ab", 10), "ab");
}

TEST(Utf8, EnsureUtf8)
{
    std::string valid = "Gr\xC3\xB6\xC3\x9F" "e";
    EXPECT_TRUE(uni::ensureUtf8(valid));
    EXPECT_EQ(valid, "Gr\xC3\xB6\xC3\x9F" "e");

    std::string latin = "\xE4";
    EXPECT_FALSE(uni::ensureUtf8(latin));
    EXPECT_EQ(latin, "\xC3\xA4");

    // converted from the first non-ASCII byte on, the valid character included
    std::string mixed = "a\xC3\xA4 b\xE4";
    EXPECT_FALSE(uni::ensureUtf8(mixed));
    EXPECT_EQ(mixed, "a\xC3\x83\xC2\xA4 b\xC3\xA4");
}

TEST(Utf8, Length)
{
    EXPECT_EQ(uni::utf8Length(""), 0u);
    EXPECT_EQ(uni::utf8Length(nullptr), 0u);
    EXPECT_EQ(uni::utf8Length("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(uni::utf8Length("a\xC3\xA4\xE2\x82\xAC", 0), 0u);
    EXPECT_EQ(uni::utf8Length("a\xC3\xA4\xE2\x82\xAC", 2), 2u); // the second character starts at 1
    EXPECT_EQ(uni::utf8Length("a\xC3\xA4\xE2\x82\xAC", 3), 2u);
    EXPECT_EQ(uni::utf8Length("a\xC3\xA4\xE2\x82\xAC", 100), 3u);

    for (const char* bad : {"a\x80", "\xBF", "\xF8\x80\x80\x80\x80", "ab\xE2\x82"}) {
        try {
            uni::utf8Length(bad);
            ADD_FAILURE() << testing::PrintToString(bad);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid utf-8 string");
        }
    }
}

TEST(Utf8, LengthReadsNothingPastItsInput)
{
    // exact-size heap blocks let the address sanitizer catch a read past the end
    auto terminated = std::make_unique<char[]>(3);
    std::memcpy(terminated.get(), "a\xF0", 3); // a four-byte lead right before the terminator
    EXPECT_THROW(uni::utf8Length(terminated.get()), std::runtime_error);

    auto unterminated = std::make_unique<char[]>(2);
    std::memcpy(unterminated.get(), "a\xE2", 2);
    EXPECT_EQ(uni::utf8Length(unterminated.get(), 2), 2u);
}

TEST(EscapeXmlText, Replacements)
{
    const std::string input = "a<b & \"c\"";
    EXPECT_EQ(uni::escapeXmlText(input).view(), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(uni::escapeXmlText("it's\n>\r\t").view(), "it&apos;s&#xA;&gt;\r\t");
    EXPECT_EQ(uni::escapeXmlText("&").view(), "&amp;");
}

TEST(EscapeXmlText, RefersToTheInputWhenNothingChanges)
{
    const std::string input = "plain text\r\t";
    const uni::EscapedText result = uni::escapeXmlText(input);
    EXPECT_EQ(result.view().data(), input.data());
    EXPECT_EQ(result.view().size(), input.size());
    EXPECT_TRUE(uni::escapeXmlText(std::string_view()).view().empty());
}

TEST(EscapeXmlText, CopiesAndMovesKeepTheirOwnText)
{
    // short texts live inside the string object, so a copy must not point into the original
    uni::EscapedText original = uni::escapeXmlText("<");
    uni::EscapedText copy(original);
    uni::EscapedText moved(std::move(original));
    original = uni::escapeXmlText("&"); // reuse after move
    EXPECT_EQ(copy.view(), "&lt;");
    EXPECT_EQ(moved.view(), "&lt;");
    EXPECT_EQ(original.view(), "&amp;");
    copy = moved;
    EXPECT_EQ(copy.view(), "&lt;");

    const std::string input = "borrowed";
    uni::EscapedText borrowed = uni::escapeXmlText(input);
    uni::EscapedText borrowedCopy(borrowed);
    EXPECT_EQ(borrowedCopy.view().data(), input.data());
}

} // namespace text_utils_test
