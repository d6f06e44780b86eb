/*
 * Feeds formula texts to parse() and checks the result's three parts: the success flag, the text
 * consumed before a failure, and the formula tree. Tables of cases cover accepted, rejected and
 * badly encoded input, and a failed parse must leave a default Formula, not a partial tree.
 * Well-formed input is checked through treeText or by walking the nodes to their precedingText.
 * The last test compares the bytes allocated for two sums of different length.
 */
#include "qorin_api/math_expr/parse.h"

#include "allocation_counter.h"
#include "tree_text.h"

#include <gtest/gtest.h>

#include <string>

namespace parse_test {

using namespace math_expr;
using namespace math_expr::ast;
using math_expr_test::treeText;

struct FrontEndCase {
    std::string text;
    bool success;
    // On failure, the prefix that was read; on success it is empty, although the whole text was
    // read. A failure at the first token also leaves it empty, leading space included: " )" gives
    // "", while " 1 +" gives " 1 +".
    std::string consumedText;
};

TEST(Parse, SuccessOnlyWhenTheWholeTextIsRead)
{
    const FrontEndCase cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {"\t\n\u3000", true, ""},
        {"1 + 2 ", true, ""},
        {" 1 + 2", true, ""},
        {"1 + 2 )", false, "1 + 2 "},
        {"1 +", false, "1 +"},
        {"a b", false, "a "},
        {"2x", false, "2"},
        {"a orb", false, "a "},
        {"f(1 +)", false, "f(1 +"},
        {"!a", false, ""},
        {"Ω Ω", false, "Ω "},
        {"Ω +", false, "Ω +"},
        // A text that begins with white space is judged like any other.
        {" 1 +", false, " 1 +"},
        {" )", false, ""},
        {"\t2or 3", false, "\t2"},
    };
    for (const auto& [text, success, consumedText] : cases) {
        const ParseResult result = parse(text);
        EXPECT_EQ(result.success, success) << "«" << text << "»";
        EXPECT_EQ(result.consumedText, consumedText) << "«" << text << "»";
        // The search works on bytes, so U+3000 adds its three UTF-8 bytes to the set one by one.
        // Blank texts succeed and still yield the default Formula.
        if (!success || text.find_first_not_of(" \t\n\u3000") == std::string::npos) {
            EXPECT_EQ(result.formula, Formula{}) << "«" << text << "»: " << treeText(result.formula);
        }
    }
}

TEST(Parse, ReturnsTheTreeOfTheFormula)
{
    const ParseResult result = parse("  'Mode' == 2 and (x < 1e3 or ${Range} >= [1, 2]) ");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.consumedText, "");
    EXPECT_EQ(treeText(result.formula), "(('Mode' == 2) and ((x < 1000) or (${Range} >= [1, 2])))");
    EXPECT_EQ(math_expr_test::levelStructureError(result.formula), "");

    const ParseResult astral = parse("\xF0\x9D\x91\xA5 + 1"); // U+1D465, four bytes
    ASSERT_TRUE(astral.success);
    EXPECT_EQ(treeText(astral.formula), "(\xF0\x9D\x91\xA5 + 1)");
}

TEST(Parse, MalformedUtf8KeepsTheWholeCharactersBeforeIt)
{
    // The first literal is split after \xFF because a hex escape takes in all hex digits that
    // follow, and c and d are such digits.
    const std::pair<std::string, std::string> cases[] = {
        {"ab\xFF" "cd", "ab"},
        {"a\xC3", "a"},                       // cut two-byte character
        {"\xCE\xA9\xE2\x82", "\xCE\xA9"},     // cut three-byte character after Ω
        {"\xC3\xA9\x80x", "\xC3\xA9"},        // stray continuation byte
        {"\xC0\x80", ""},                     // overlong NUL
        {"\xE0\x80\xAF", ""},                 // overlong "/"
        {"1 + \xED\xA0\x80", "1 + "},         // surrogate
        {"x\xF4\x90\x80\x80", "x"},           // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", ""},         // five-byte form
        {"1 +\xC3\x28", "1 +"},               // lead byte without continuation
    };
    for (const auto& [text, consumed] : cases) {
        const ParseResult result = parse(text);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.consumedText, consumed);
        EXPECT_EQ(result.formula, Formula{});
    }
}

TEST(Parse, PositionTextOfCallsAndTheirArguments)
{
    const ParseResult result = parse("1 + sin(x)");
    ASSERT_TRUE(result.success);
    // Each precedence level is a nested Expression, even with a single operand. Four steps down
    // from the formula reach the sum, and its operand lies one level deeper, hence five steps for
    // the argument below.
    const Expression& additive = result.formula.first.get<Expression>()
                                     .first.get<Expression>()
                                     .first.get<Expression>()
                                     .first.get<Expression>();
    ASSERT_EQ(additive.rest.size(), 1u);
    const Operand& call = additive.rest[0].operand.get<Expression>().first;
    EXPECT_EQ(call.get<FunctionCall>().precedingText, U"1 + ");
    const Expression& argument = call.get<FunctionCall>().arguments.at(0);
    const Operand& x = argument.first.get<Expression>()
                           .first.get<Expression>()
                           .first.get<Expression>()
                           .first.get<Expression>()
                           .first.get<Expression>()
                           .first;
    // The position counts from the start of the whole formula, not of the argument, so it includes
    // "sin(".
    EXPECT_EQ(x.get<Symbol>().precedingText, U"1 + sin(");
}

// Bytes allocated while parsing x0 + x1 + ... with the given number of symbols.
std::size_t bytesToParseSum(int terms)
{
    std::string text = "x0";
    for (int i = 1; i < terms; ++i)
        text += " + x" + std::to_string(i);
    // Created after the text is built, so that the string's own allocations stay out of the count.
    const math_expr_test::AllocationCounter counter;
    const ParseResult result = parse(text);
    EXPECT_TRUE(result.success);
    return counter.bytes();
}

TEST(Parse, MemoryGrowsLinearlyWithTheFormula)
{
    const std::size_t small = bytesToParseSum(500);
    // The names get longer too: 3387 characters grow to 14887, about 4.4 times, which still fits
    // under the factor of 6.
    const std::size_t large = bytesToParseSum(2000);
    // Four times the text: about four times the memory, where texts per node made it sixteen.
    EXPECT_LT(large, 6 * small) << small << " bytes for 500 terms, " << large << " for 2000";
}

} // namespace parse_test
