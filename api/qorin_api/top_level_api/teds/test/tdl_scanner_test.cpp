/*
 * Compares the tokens that the template scanner yields with expected lists of kind and text,
 * collected by calling next until the end token. The scanner holds one input and a position in it:
 * scanText and a successful setInputFile replace both, a refused file changes neither, and reset
 * leaves nothing to read. File input is held against the same text scanned directly, using the
 * shipped templates and temporary files.
 */
#include "qorin_api/top_level_api/teds/tdl_scanner.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tdl_scanner_test {

using namespace teds::tdl;
using Tokens = std::vector<std::pair<int, std::string>>;

// Every token up to the end of the input.
Tokens remainingTokens(TdlScanner& scanner)
{
    // Each text is copied into a std::string, so the list stays valid when the scanner moves on
    // or, as in tokensOf, is destroyed. The end token itself is not stored.
    Tokens tokens;
    for (Token token = scanner.next(); token.kind != kTokenEnd; token = scanner.next())
        tokens.emplace_back(token.kind, std::string(token.text));
    return tokens;
}

Tokens tokensOf(std::string_view text)
{
    TdlScanner scanner(text);
    return remainingTokens(scanner);
}

TEST(TdlScanner, KeywordsIgnoreLetterCaseButNotLength)
{
    // In these rows keywords carry no text, except TEMPLATE, which keeps its spelling. The longest
    // word wins, so CASE1 is one identifier and not CASE followed by 1. A name after % must start
    // with a letter, hence %_ falls apart into two kTokenOther.
    const struct {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"tdl_version_number 3", {{kTokenTdlVersionNumber, ""}, {kTokenInteger, "3"}}},
        {"TDL VERSION NUMBER", {{kTokenIdentifier, "TDL"}, {kTokenIdentifier, "VERSION"}, {kTokenIdentifier, "NUMBER"}}},
        {"conrelres ConRes CONRES", {{kTokenConRelRes, ""}, {kTokenConRes, ""}, {kTokenConRes, ""}}},
        {"template TEMPLATES", {{kTokenTemplate, "template"}, {kTokenIdentifier, "TEMPLATES"}}},
        {"CASE1 ENDCASES", {{kTokenIdentifier, "CASE1"}, {kTokenIdentifier, "ENDCASES"}}},
        {"SELECT CASE", {{kTokenIdentifier, "SELECT"}, {kTokenCase, ""}}},
        {"Bit_Digit bitbin Unicode single", {{kTokenBitDigit, ""}, {kTokenBitBin, ""}, {kTokenUnicode, ""}, {kTokenSingle, ""}}},
        {"ID CAL usr physical_unit", {{kTokenId, ""}, {kTokenCal, ""}, {kTokenUsr, ""}, {kTokenPhysicalUnit, ""}}},
        {"%Gain %g_2 %_", {{kTokenPropertyName, "%Gain"}, {kTokenPropertyName, "%g_2"}, {kTokenOther, ""}, {kTokenOther, ""}}},
        {"x_1 _x", {{kTokenIdentifier, "x_1"}, {kTokenOther, ""}, {kTokenIdentifier, "x"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

TEST(TdlScanner, NumbersTakeTheLongestForm)
{
    // A sign joins a decimal number only when the number follows at once, and it does not join a
    // hex one: -0x10 gives -0 and x10. When a longer form stays incomplete, the scanner falls back
    // to the longest complete one, so 1e+ becomes the integer 1, the identifier e and a stray
    // plus.
    const struct {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"0X1f", {{kTokenHex, "0X1f"}}},
        {"0X1G", {{kTokenHex, "0X1"}, {kTokenIdentifier, "G"}}},
        {"0x", {{kTokenInteger, "0"}, {kTokenIdentifier, "x"}}},
        {"-0x10", {{kTokenInteger, "-0"}, {kTokenIdentifier, "x10"}}},
        {"0b101 0b2", {{kTokenBinary, "0b101"}, {kTokenInteger, "0"}, {kTokenIdentifier, "b2"}}},
        {"+12 -5", {{kTokenInteger, "+12"}, {kTokenInteger, "-5"}}},
        {"+.5", {{kTokenOther, ""}, {kTokenFloat, ".5"}}},
        {"1.2.3", {{kTokenFloat, "1.2"}, {kTokenFloat, ".3"}}},
        {"1.5.", {{kTokenFloat, "1.5"}, {kTokenOther, ""}}},
        {"1. -2.5e-3 1E-6 7e+2", {{kTokenFloat, "1."}, {kTokenFloat, "-2.5e-3"}, {kTokenFloat, "1E-6"}, {kTokenFloat, "7e+2"}}},
        {"1e 1e+", {{kTokenInteger, "1"}, {kTokenIdentifier, "e"}, {kTokenInteger, "1"}, {kTokenIdentifier, "e"}, {kTokenOther, ""}}},
        {"--5", {{kTokenOther, ""}, {kTokenInteger, "-5"}}},
        {"- 5 .", {{kTokenOther, ""}, {kTokenInteger, "5"}, {kTokenOther, ""}}},
        {"007", {{kTokenInteger, "007"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

TEST(TdlScanner, StringsCommentsAndLines)
{
    // The text is a std::string because one row contains a NUL byte, where a const char* would
    // end. Strings know no escapes: a backslash is kept and the next matching quote closes. An
    // unclosed quote becomes kTokenOther and scanning resumes right behind it. Carriage return and
    // line feed each give a kTokenEndOfLine. A word that begins with ABSTRACT takes in the rest of
    // its line, and punctuation such as the comma uses its character code as the kind.
    const struct {
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"'say \"hi\"' \"it's\"", {{kTokenString, "say \"hi\""}, {kTokenString, "it's"}}},
        {"\"a\tb\\\"", {{kTokenString, "a\tb\\"}}},
        {"\"\xC3\xA9\"", {{kTokenString, "\xC3\xA9"}}},
        {"\"open\nx", {{kTokenOther, ""}, {kTokenIdentifier, "open"}, {kTokenEndOfLine, ""}, {kTokenIdentifier, "x"}}},
        {"// one // two\r\n", {{kTokenComment, " one // two"}, {kTokenEndOfLine, ""}, {kTokenEndOfLine, ""}}},
        {"/x", {{kTokenOther, ""}, {kTokenIdentifier, "x"}}},
        {"\n", {{kTokenEndOfLine, ""}}},
        {" \t\n", {{kTokenEndOfLine, ""}}},
        {"ABSTRACT Accelerometer, 3\nx", {{kTokenAbstractLine, "ABSTRACT Accelerometer, 3"}, {kTokenEndOfLine, ""}, {kTokenIdentifier, "x"}}},
        {"AbstractGain = 3", {{kTokenAbstractLine, "AbstractGain = 3"}}},
        {"abstrac", {{kTokenIdentifier, "abstrac"}}},
        {"[]=,()", {{'[', ""}, {']', ""}, {'=', ""}, {',', ""}, {'(', ""}, {')', ""}}},
        {"{;:\f\v\xC3", {{kTokenOther, ""}, {kTokenOther, ""}, {kTokenOther, ""}, {kTokenOther, ""}, {kTokenOther, ""}, {kTokenOther, ""}}},
        {std::string("a\0b", 3), {{kTokenIdentifier, "a"}, {kTokenOther, ""}, {kTokenIdentifier, "b"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

TEST(TdlScanner, EndOfInputRepeats)
{
    // The end token is the only thing that stops the loop in remainingTokens, so a scanner that is
    // already at its end must keep returning it.
    TdlScanner scanner("x");
    EXPECT_EQ(scanner.next().kind, kTokenIdentifier);
    EXPECT_EQ(scanner.next().kind, kTokenEnd);
    EXPECT_EQ(scanner.next().kind, kTokenEnd);
}

std::vector<std::filesystem::path> shippedTemplateFiles()
{
    std::vector<std::filesystem::path> files;
    // The iterator gives its entries in no fixed order and throws if the directory cannot be
    // opened, so tests must not depend on a sequence.
    for (const auto& entry : std::filesystem::directory_iterator(QN_TDL_DIR))
        files.push_back(entry.path());
    return files;
}

TEST(TdlScanner, FileGivesTheTokensOfItsText)
{
    for (const std::filesystem::path& file : shippedTemplateFiles()) {
        TdlScanner scanner;
        ASSERT_FALSE(scanner.setInputFile(file.string())) << file;
        const Tokens fromFile = remainingTokens(scanner);
        EXPECT_GT(fromFile.size(), 10u) << file;
        EXPECT_EQ(fromFile, tokensOf(qn_testing::TempDir::read(file))) << file;
    }
}

// A template larger than every shipped one, a user's own, is read; the limit lies far above
// them all.
TEST(TdlScanner, FileLimitLeavesRoomForTemplatesLargerThanTheShippedOnes)
{
    std::uintmax_t largest = 0;
    for (const std::filesystem::path& file : shippedTemplateFiles())
        largest = std::max(largest, std::filesystem::file_size(file));
    EXPECT_GE(kMaxTdlFileBytes, 100 * largest);

    const qn_testing::TempDir dir;
    std::string own;
    // The line break keeps the last token of one file from running into the first of the next. To
    // pass the largest file by more than 1000 bytes, the sum needs at least two shipped files.
    for (const std::filesystem::path& file : shippedTemplateFiles())
        own += qn_testing::TempDir::read(file) + "\n";
    ASSERT_GT(own.size(), largest + 1000) << "a template larger than each shipped one";
    TdlScanner scanner;
    ASSERT_FALSE(scanner.setInputFile(dir.write("own.tdl", own).string()));
    EXPECT_EQ(remainingTokens(scanner), tokensOf(own));
}

// A refused file leaves the input the scanner had.
TEST(TdlScanner, RefusesUnreadableAndOversizedFiles)
{
    const qn_testing::TempDir dir;
    // This file is exactly kMaxTdlFileBytes long and has its only token in the last byte, so
    // finding x proves that it was read to the end. The next one is a single byte over the limit.
    const std::string fits = dir.write("fits.tdl", std::string(kMaxTdlFileBytes - 1, ' ') + "x").string();
    const std::string past = dir.write("past.tdl", std::string(kMaxTdlFileBytes + 1, ' ')).string();
    // The target would be accepted under its own name, so ELOOP can come only from the link.
    std::filesystem::create_symlink(fits, dir / "link.tdl");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(dir / "missing.tdl").string(), ENOENT},
        {dir.path().string(), EINVAL},
        {past, EFBIG},
        {(dir / "link.tdl").string(), ELOOP},
    };
    for (const auto& c : cases) {
        TdlScanner scanner("kept input");
        // Taking one token first shows that a refusal keeps the position too: scanning goes on
        // with the second word and does not start over.
        EXPECT_EQ(scanner.next().text, "kept");
        EXPECT_EQ(scanner.setInputFile(c.path).value(), c.error) << c.path;
        EXPECT_EQ(remainingTokens(scanner), (Tokens {{kTokenIdentifier, "input"}})) << c.path;
    }
    TdlScanner scanner("kept");
    EXPECT_FALSE(scanner.setInputFile(fits));
    EXPECT_EQ(remainingTokens(scanner), (Tokens {{kTokenIdentifier, "x"}})) << "a file of the limit is read";
}

TEST(TdlScanner, ResetInTheMiddleLeavesItAsNew)
{
    const std::string text = "TEMPLATE 83, 8, 30, \"Accelerometer\"\n%Gain, 'Gain', CAL, 16, UNINT, ,\n";
    const qn_testing::TempDir dir;
    const std::string file = dir.write("one.tdl", text).string();

    TdlScanner scanner(text);
    for (int i = 0; i < 3; ++i)
        scanner.next();
    scanner.reset();
    EXPECT_EQ(scanner.next().kind, kTokenEnd) << "nothing of the text is left";
    scanner.scanText(text);
    EXPECT_EQ(remainingTokens(scanner), tokensOf(text)) << "a new text from its start";

    ASSERT_FALSE(scanner.setInputFile(file));
    // Nine tokens are the keyword, three numbers, three commas, the string and the line break, so
    // the whole second line is still pending when reset is called.
    for (int i = 0; i < 9; ++i)
        scanner.next();
    scanner.reset();
    EXPECT_EQ(scanner.next().kind, kTokenEnd) << "nothing of the file is left";
    ASSERT_FALSE(scanner.setInputFile(file));
    EXPECT_EQ(remainingTokens(scanner), tokensOf(text)) << "the file again from its start";
    scanner.reset();
    scanner.scanText("x");
    EXPECT_EQ(remainingTokens(scanner), (Tokens {{kTokenIdentifier, "x"}}));
}

} // namespace tdl_scanner_test
