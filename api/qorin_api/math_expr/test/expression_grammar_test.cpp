/*
 * Runs the expression grammar over short texts and checks how far it reads, which tree it builds
 * and where it reports an error. runGrammar decodes the UTF-8 text, parses it from the start and
 * turns the resulting positions back into readable text for the tables of cases. Three outcomes
 * are kept apart: a match, which may stop before the end of the text, no match without an error,
 * and a hard failure with a recorded position. Further tests walk the tree itself to check its
 * nesting and the preceding text stored in its nodes.
 */
#include "qorin_api/math_expr/expression_grammar.h"
#include "uni/utf8.h"

#include "tree_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace expression_grammar_test {

using namespace math_expr;
using namespace math_expr::ast;
using math_expr_test::levelStructureError;
using math_expr_test::treeText;

// One run of the grammar over a whole text, with offsets turned back into text.
struct GrammarRun {
    // A match says only that some leading part was read: 2x matches with 2 as the text read.
    bool matched = false;
    bool failed = false;    // a hard failure was recorded
    std::string readText;   // on a match: the text up to where the grammar stopped
    std::string failedAt;   // on a hard failure: the text in front of the recorded position
    // Set when the grammar matched and nothing but white space follows the point where it stopped.
    bool wholeTextRead = false;
    Expression tree;
};

// Positions are iterators into the decoded text, so that string must stay unchanged until they
// have been turned into text.
GrammarRun runGrammar(const std::string& utf8)
{
    // Shared with the annotation, since the returned tree is asked for its preceding texts after
    // this function has ended.
    auto decoded = std::make_shared<std::u32string>();
    std::size_t validBytes = 0;
    EXPECT_TRUE(uni::decodeUtf8(utf8, *decoded, validBytes)) << utf8;
    const std::u32string& text = *decoded;
    parser::ErrorHandler errorHandler(text.cbegin(), text.cend());
    Annotation annotation(decoded);
    const parser::Skipper skipper;
    const parser::ExpressionGrammar grammar(errorHandler, annotation);

    GrammarRun run;
    TextIterator position = text.cbegin();
    // On a match the position is moved to where reading stopped. On any failure it must be back at
    // the start, which the check below enforces.
    run.matched = grammar.parse(position, text.cend(), run.tree, skipper);
    if (!run.matched) {
        EXPECT_EQ(position, text.cbegin()) << "a failed parse moved the position: " << utf8;
    }
    run.failed = errorHandler.failed;
    // Cuts by code points and encodes the piece again, so a multi-byte character such as Ω counts
    // as one step and is never split.
    const auto prefix = [&](TextIterator end) {
        return uni::toUtf8(std::u32string_view(text.data(), end - text.cbegin()));
    };
    run.readText = prefix(position);
    run.failedAt = prefix(errorHandler.failurePosition);
    // Trailing white space is skipped here because the grammar leaves it unread. The skip is not
    // tried when there was no match.
    run.wholeTextRead = run.matched && skipper.skip(position, text.cend()) == text.cend();
    return run;
}

// The second text is the tree as treeText writes it, with parentheses around each operator and
// none for a level that holds a lone operand.
struct AcceptCase {
    const char* text;
    const char* tree;
};

void expectAccepted(const std::vector<AcceptCase>& cases)
{
    for (const auto& [text, tree] : cases) {
        const GrammarRun run = runGrammar(text);
        EXPECT_TRUE(run.wholeTextRead) << "«" << text << "» stopped after «" << run.readText
                                       << "», failed: " << run.failed;
        EXPECT_FALSE(run.failed) << text;
        EXPECT_EQ(treeText(run.tree), tree) << text;
        // treeText writes 1 however many levels wrap it, so the nesting needs a check of its own.
        EXPECT_EQ(levelStructureError(run.tree), "") << text;
    }
}

TEST(ExpressionGrammar, PrecedenceAndAssociativity)
{
    // Operators of one level form a single flat chain, as in (a - b - c), not nested pairs. Here
    // or binds looser than and, equality looser than the relational operators, sums looser than
    // products, and prefix operators bind tightest.
    expectAccepted({
        {"1", "1"},
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"(1 + 2) * 3", "((1 + 2) * 3)"},
        {"1 * 2 + 3 * 4 - 5 / 6", "((1 * 2) + (3 * 4) - (5 / 6))"},
        {"a - b - c", "(a - b - c)"},
        {"a < b < c", "(a < b < c)"},
        {"a == b < c", "(a == (b < c))"},
        {"a != b == c", "(a != b == c)"},
        {"a <= b >= c > d", "(a <= b >= c > d)"},
        {"a<=b", "(a <= b)"},
        {"a or b and c", "(a or (b and c))"},
        {"a and b or c and d", "((a and b) or (c and d))"},
        {"a or b == c + d * e", "(a or (b == (c + (d * e))))"},
        {"not a and b", "((not a) and b)"},
        {"not a == b", "((not a) == b)"},
        {"-a * b", "((-a) * b)"},
        {"if(a, b, c) * 2", "((a ? b : c) * 2)"},
    });
}

TEST(ExpressionGrammar, SignsAndPrefixOperators)
{
    // A sign directly in front of a digit belongs to the literal where an operand is due; after an
    // operand it is an operator, so 2 -3 is a subtraction but 2--3 subtracts -3. In -1e400 the
    // digits are not taken as a number, so the minus is a prefix operator applied to a name.
    expectAccepted({
        {"-3", "-3"}, // a negative literal, not an operator
        {"- 3", "(-3)"},
        {"-x", "(-x)"},
        {"-(3)", "(-3)"},
        {"2--3", "(2 - -3)"},
        {"2*-3", "(2 * -3)"},
        {"2-3", "(2 - 3)"},
        {"2 -3", "(2 - 3)"},
        {"+x", "(+x)"},
        {"+5", "5"},
        {"not not x", "(not (not x))"},
        {"- -x", "(-(-x))"},
        {"-+-x", "(-(+(-x)))"},
        {"NOT x", "(not x)"},
        {"not(x)", "(not x)"},
        {"not-x", "(not (-x))"},
        {"-1e400", "(-1e400)"},
    });
}

TEST(ExpressionGrammar, WordOperatorsNeedABoundary)
{
    // A space, a parenthesis, a minus or a quote may follow the word. With a letter or a tab
    // directly behind it, as in a orb, the word is not taken as an operator; the soft stops cover
    // those cases.
    expectAccepted({
        {"a and b", "(a and b)"},
        {"a AND(b)", "(a and b)"},
        {"a or-b", "(a or (-b))"},
        {"a or'X'", "(a or 'X')"},
        {"a OR b", "(a or b)"},
        {"(a)or(b)", "(a or b)"},
        {"a or \t b", "(a or b)"},
        {"2 or 3", "(2 or 3)"},
        {"x and not y", "(x and (not y))"},
    });
}

TEST(ExpressionGrammar, NamesAndKeywords)
{
    // A name runs on over characters that are no tokens of the grammar, brackets and ^ included,
    // so x[1] is one name and not an indexed one. Only if and IF are the keyword; If is a plain
    // name. nan and inf also stay names and do not become number literals.
    expectAccepted({
        {"notx", "notx"},
        {"not1", "not1"},
        {"iffy", "iffy"},
        {"If", "If"},
        {"Android", "Android"},
        {"ORb", "ORb"},
        {"a.b", "a.b"},
        {"x[1]", "x[1]"},
        {"set_1", "set_1"},
        {"a^2", "a^2"},
        {"a&b", "a&b"},
        {"a%b", "a%b"},
        {"\"q\"", "\"q\""},
        {"Ω", "Ω"},
        {"a\tb", "a\tb"},
        {"x\n", "x\n"},   // only the space ends a name: the line feed is part of it
        {"x \n", "x"},
        {"if\t", "if\t"}, // a tab is no terminal token, so "if" does not stand alone
        {"nan", "nan"},
        {"inf", "inf"},
        {"Infinity", "Infinity"},
        {"1e400", "1e400"},
        {".", "."}, // no number, so a name
    });
}

TEST(ExpressionGrammar, CallsAndConditionals)
{
    // A space ends the name, after which other white space may precede the parenthesis. A tab
    // directly behind the name becomes part of it, so if followed by a tab is a call with one
    // argument and not a conditional. A name with its parenthesis takes precedence over other
    // readings: $x and [a] fail hard on their own but are accepted as function names here.
    expectAccepted({
        {"iffy(1)", "iffy(1)"},
        {"If(1, 2, 3)", "If(1, 2, 3)"},
        {"if(1, 2, 3)", "(1 ? 2 : 3)"},
        {"IF (1, 2, 3)", "(1 ? 2 : 3)"},
        {"if(a > 1, f(), -b)", "((a > 1) ? f() : (-b))"},
        {"f()", "f()"},
        {"f( )", "f()"},
        {"f (1)", "f(1)"},
        {"f \t(1)", "f(1)"},
        {"f\t(1)", "f\t(1)"},
        {"if\t(1)", "if\t(1)"},
        {"max(1, 2 + 3, g(x))", "max(1, (2 + 3), g(x))"},
        {"$x(1)", "$x(1)"},
        {"${a}(1)", "${a}(1)"},
        {"[a](1)", "[a](1)"},
        {"1e400(2)", "1e400(2)"},
    });
}

TEST(ExpressionGrammar, ChannelNamesHeadersAndVectors)
{
    // White space after the opening quote or brace is dropped, but white space before the closing
    // one is kept. Indices are stored as numbers, so 007 comes back as 7, and the largest one
    // accepted is the maximum of an unsigned 64-bit integer; one more is among the hard failures.
    expectAccepted({
        {"'Voltage 1'", "'Voltage 1'"},
        {"' Voltage 1 '", "'Voltage 1 '"},
        {"'a+b(c)'", "'a+b(c)'"},
        {"'AI'[0]", "'AI'[0]"},
        {"'AI'[0:3]", "'AI'[0:3]"},
        {"'AI' [ 1 : 2 ]", "'AI'[1:2]"},
        {"'AI'[007:1:18446744073709551615]", "'AI'[7:1:18446744073709551615]"},
        {"'x' * 2", "('x' * 2)"},
        {"${Sensor 1}", "${Sensor 1}"},
        {"$ { Sensor 1}", "${Sensor 1}"},
        {"${ a b }", "${a b }"},
        {"[1, 2, 3]", "[1, 2, 3]"},
        {"[1, -2.5, 3e2]", "[1, -2.5, 300]"},
        {"[ 7 ]", "[7]"},
        {"[1,2] + 1", "([1, 2] + 1)"},
    });
}

TEST(ExpressionGrammar, UnicodeWhiteSpaceSeparatesTokens)
{
    // These characters may stand around symbols and in front of a word operator. Directly after a
    // word operator a no-break space does not do, as the soft stops show.
    expectAccepted({
        {"1\u00A0+\u20032", "(1 + 2)"},
        {"1\u180E+\u3000 2", "(1 + 2)"},
        {"\t1\n*\r2\u2028", "(1 * 2)"},
        {"1\u0085/\u202F2", "(1 / 2)"},
        {"(a)\u205Fand (b)", "(a and b)"},
    });
}

TEST(ExpressionGrammar, NumberLiterals)
{
    const std::pair<const char*, double> numbers[] = {
        {"5.", 5.0},      {".5", 0.5},         {"5.25", 5.25},      {"+5", 5.0},
        {"-3", -3.0},     {"1e3", 1000.0},     {"1E-3", 0.001},     {"1.e2", 100.0},
        {"+.5e+1", 5.0},  {"0.1", 0.1},        {"2.5e-3", 0.0025},  {"007", 7.0},
        {"1e308", 1e308}, {"-0", -0.0},
    };
    for (const auto& [text, value] : numbers) {
        const GrammarRun run = runGrammar(text);
        ASSERT_TRUE(run.wholeTextRead) << text;
        // The tree is the outermost of six levels, so five steps down reach the innermost one,
        // whose first operand is the literal.
        const Operand& operand =
            run.tree.first.get<Expression>().first.get<Expression>().first.get<Expression>()
                .first.get<Expression>().first.get<Expression>().first;
        // Stops the test on another kind, because the value below is read as a double.
        ASSERT_EQ(operand.kind(), OperandKind::Number) << text;
        EXPECT_EQ(operand.get<double>(), value) << text;
        // -0.0 equals 0.0, so the comparison above cannot tell whether the sign was kept.
        EXPECT_EQ(std::signbit(operand.get<double>()), std::signbit(value)) << text;
    }
    // Neighbouring doubles are about 1.8e13 apart at this size, so the tolerance allows a few
    // steps of rounding.
    EXPECT_NEAR(runGrammar("123456789012345678901234567890")
                    .tree.first.get<Expression>().first.get<Expression>().first.get<Expression>()
                    .first.get<Expression>().first.get<Expression>().first.get<double>(),
                1.2345678901234568e29, 1e14);
}

// The grammar stops, without a hard failure, where no rule reads on.
TEST(ExpressionGrammar, SoftStops)
{
    // A caller has to check that the whole text was read, since each of these matches. An exponent
    // without digits is left unread, so 2e stops after 2, and a channel name cannot be called, so
    // 'A'(1) stops in front of the parenthesis.
    const std::pair<const char*, const char*> stops[] = {
        {"2x", "2"},           {"2 V", "2"},       {"2e", "2"},        {"1e+", "1"},
        {"1e99999999999", "1"}, {"1.5.3", "1.5"},  {"0x10", "0"},      {"a b", "a"},
        {"a orb", "a"},        {"a or\tb", "a"},   {"a or\u00A0b", "a"}, {"a And b", "a"},
        {"a = b", "a"},        {"a => b", "a"},    {"a =< b", "a"},    {"a && b", "a"},
        {"a || b", "a"},       {"2 ^ 3", "2"},     {"x [1]", "x"},     {"'A'(1)", "'A'"},
        {"1 + 2 )", "1 + 2"},
    };
    for (const auto& [text, read] : stops) {
        const GrammarRun run = runGrammar(text);
        EXPECT_TRUE(run.matched) << text;
        EXPECT_FALSE(run.failed) << text;
        EXPECT_FALSE(run.wholeTextRead) << text;
        EXPECT_EQ(run.readText, read) << text;
    }

    // Nothing that could begin an operand: no match at all, and no hard failure.
    for (const char* text : {"", "   ", "!a", ")", ",", "=1", "if", "IF + 1", "if x"}) {
        // The bare keyword is not accepted as a name, and without a parenthesis it begins no
        // conditional either, so it ends here without an error.
        const GrammarRun run = runGrammar(text);
        EXPECT_FALSE(run.matched) << text;
        EXPECT_FALSE(run.failed) << text;
    }
}

// Each case fails hard; the second column is the text in front of the recorded position.
TEST(ExpressionGrammar, HardFailuresAtExpectationPoints)
{
    // A missing operand is recorded right behind its operator, before any white space: «1 + »
    // gives «1 +». A missing closing parenthesis is recorded behind the white space, so (1 2)
    // gives «(1 » with the space. After a number the first letters decide, so 2IFFY fails although
    // iffy alone is a name. In <> the < is taken as the operator and > cannot begin its operand.
    const std::pair<const char*, const char*> failures[] = {
        // a keyword right after a number literal
        {"2or 3", "2"},
        {"2and", "2"},
        {"2$", "2"},
        {"2IFFY", "2"},
        {"2not", "2"},
        {"2 + 3or", "2 + 3"},
        {"1.5e3if", "1.5e3"},
        // an operator without its operand: right after the operator
        {"a <> b", "a <"},
        {"a ** b", "a *"},
        {"1 +", "1 +"},
        {"1 + ", "1 +"},
        {"a or", "a or"},
        {"a or ", "a or"},
        {"-", "-"},
        {"- ", "-"},
        {"not", "not"},
        {"NOT ", "NOT"},
        {"a * -", "a * -"},
        // parentheses
        {"()", "("},
        {"( )", "("},
        {"(1", "(1"},
        {"(1 2)", "(1 "},
        // conditionals
        {"if(1, 2)", "if(1, 2"},
        {"if(1, 2, 3, 4)", "if(1, 2, 3"},
        {"if(", "if("},
        {"if( ,2,3)", "if("},
        {"if(1,,3)", "if(1,"},
        {"IF (1, 2, 3", "IF (1, 2, 3"},
        // calls
        {"f(1,)", "f(1"},
        {"f(1 2)", "f(1 "},
        {"f(", "f("},
        {"f(,1)", "f("},
        {"f(1 +)", "f(1 +"}, // the missing operand, not the call's missing ")"
        {"f(1, 2or)", "f(1, 2"},
        {"g(f(1 +))", "g(f(1 +"},
        {"1 + (2 * (3 -))", "1 + (2 * (3 -"},
        // vector constants
        {"[a]", "["},
        {"[ ]", "["},
        {"[", "["},
        {"[1,]", "[1"},
        {"[1 2]", "[1 "},
        {"[1, x]", "[1"},
        {"[1", "[1"},
        {"[1e400]", "["},
        // measurement headers
        {"$x", "$"},
        {"$ x", "$ "},
        {"$(1)", "$"},
        {"$", "$"},
        {"${}", "${"},
        {"${ }", "${ "},
        {"${a", "${a"},
        {"${a{b}", "${a"},
        {"${a$}", "${a"},
        // channel names and index lists
        {"''", "'"},
        {"' '", "' "},
        {"'", "'"},
        {"'AI", "'AI"},
        {"'AI'[]", "'AI'["},
        {"'AI'[ ]", "'AI'["},
        {"'AI'[0,1]", "'AI'[0"},
        {"'AI'[1:]", "'AI'[1"},
        {"'AI'[1", "'AI'[1"},
        {"'AI' [ 1 : x]", "'AI' [ 1 "},
        {"'AI'[-1]", "'AI'["},
        {"'AI'[18446744073709551616]", "'AI'["},
        {"'AI'[0:18446744073709551616]", "'AI'[0"},
        // positions count code points
        {"Ω + (", "Ω + ("},
    };
    for (const auto& [text, failedAt] : failures) {
        const GrammarRun run = runGrammar(text);
        EXPECT_FALSE(run.matched) << text;
        // Distinguishes these cases from texts that merely do not match, for which no failure is
        // recorded.
        EXPECT_TRUE(run.failed) << text;
        EXPECT_EQ(run.failedAt, failedAt) << text;
    }
}

TEST(ExpressionGrammar, LevelsNestOneExpressionEach)
{
    // «1»: six nested Expressions, one per two-operand level, 1.0 in the innermost.
    const GrammarRun one = runGrammar("1");
    // Points into the tree of the run above, which therefore has to outlive the walk.
    const Expression* level = &one.tree;
    // Five steps lead from the outermost level to the sixth. Each one first makes sure that the
    // operand is an Expression before it is read as one.
    for (int depth = 1; depth < 6; ++depth) {
        ASSERT_TRUE(level->rest.empty());
        ASSERT_EQ(level->first.kind(), OperandKind::Expression) << depth;
        level = &level->first.get<Expression>();
    }
    EXPECT_TRUE(level->rest.empty());
    EXPECT_EQ(level->first, Operand(1.0));

    // «1 + 2 * 3»: the additive level holds 1 and (Plus, the multiplicative 2 * 3).
    const GrammarRun sum = runGrammar("1 + 2 * 3");
    // Four steps down is the fifth level, the additive one, one short of the innermost.
    const Expression& additive = sum.tree.first.get<Expression>()
                                     .first.get<Expression>()
                                     .first.get<Expression>()
                                     .first.get<Expression>();
    ASSERT_EQ(additive.rest.size(), 1u);
    // Even a lone 1 is wrapped in its own multiplicative level here. The right operand has the
    // same shape, with one operation in its chain.
    EXPECT_EQ(additive.first, Operand(Expression{1.0, {}}));
    EXPECT_EQ(additive.rest[0].op, Optoken::Plus);
    const Expression product{2.0, {Operation{Optoken::Multiply, 3.0}}};
    EXPECT_EQ(additive.rest[0].operand, Operand(product));

    // «(1 + 2) * 3»: the multiplicative level's first is the whole parenthesised expression.
    const GrammarRun grouped = runGrammar("(1 + 2) * 3");
    const Expression& multiplicative = grouped.tree.first.get<Expression>()
                                           .first.get<Expression>()
                                           .first.get<Expression>()
                                           .first.get<Expression>()
                                           .first.get<Expression>();
    ASSERT_EQ(multiplicative.first.kind(), OperandKind::Expression);
    // Parentheses start again at the outermost level, so the inner tree equals that of 1 + 2
    // parsed alone, with all its levels.
    EXPECT_EQ(multiplicative.first.get<Expression>(), runGrammar("1 + 2").tree);
    EXPECT_EQ(treeText(multiplicative), "((1 + 2) * 3)");
}

// (node text, position text) of every node that carries position text, in text order.
using Positions = std::vector<std::pair<std::string, std::u32string>>;

// The overloads for Expression and Operand call each other, so one has to be declared ahead.
void collectPositions(const Expression& expression, Positions& out);

// Node must be the type that belongs to the operand's kind; the switch below picks the matching
// one.
template <class Node>
void addPosition(const Operand& operand, Positions& out)
{
    out.emplace_back(treeText(operand), operand.get<Node>().precedingText.str());
}

// Walks depth first and left to right, adding a call before its arguments, which yields the order
// of the text.
void collectPositions(const Operand& operand, Positions& out)
{
    switch (operand.kind()) {
    case OperandKind::ChannelName:
        return addPosition<ChannelName>(operand, out);
    case OperandKind::Symbol:
        return addPosition<Symbol>(operand, out);
    case OperandKind::MeasurementHeader:
        return addPosition<MeasurementHeader>(operand, out);
    case OperandKind::VectorConstant:
        return addPosition<VectorConstant>(operand, out);
    case OperandKind::FunctionCall: {
        const auto& call = operand.get<FunctionCall>();
        // Only the name is noted, because treeText would repeat the arguments, which are collected
        // on their own.
        out.emplace_back(uni::toUtf8(call.name) + "()", call.precedingText.str());
        for (const Expression& argument : call.arguments)
            collectPositions(argument, out);
        return;
    }
    // A prefix operator adds no entry of its own; only what it is applied to is searched.
    case OperandKind::Unary:
        return collectPositions(operand.get<Unary>().operand, out);
    case OperandKind::IfExpression: {
        const auto& node = operand.get<IfExpression>();
        for (const Expression* part : {&node.condition, &node.thenBranch, &node.elseBranch})
            collectPositions(*part, out);
        return;
    }
    case OperandKind::Expression:
        return collectPositions(operand.get<Expression>(), out);
    // Numbers and the remaining kinds add no entry.
    default:
        return;
    }
}

// Most levels hold a single operand, in which case this just passes on to the next level down.
void collectPositions(const Expression& expression, Positions& out)
{
    collectPositions(expression.first, out);
    for (const Operation& operation : expression.rest)
        collectPositions(operation.operand, out);
}

TEST(ExpressionGrammar, NodesKnowTheTextInFrontOfThem)
{
    // The stored text is everything up to the node exactly as written, with skipped white space
    // and open parentheses. The z in the second case therefore has the space after g( and the
    // minus in front of it.
    const std::pair<const char*, Positions> cases[] = {
        {"x + 'A' * f(y)",
         {{"x", U""}, {"'A'", U"x + "}, {"f()", U"x + 'A' * "}, {"y", U"x + 'A' * f("}}},
        {"  [1] + ${m} - g( -z)",
         {{"[1]", U"  "}, {"${m}", U"  [1] + "}, {"g()", U"  [1] + ${m} - "},
          {"z", U"  [1] + ${m} - g( -"}}},
        {"if(a, 'B'[1], Ω) OR \u3000c",
         {{"a", U"if("},
          {"'B'[1]", U"if(a, "},
          {"Ω", U"if(a, 'B'[1], "},
          {"c", U"if(a, 'B'[1], Ω) OR \u3000"}}},
    };
    for (const auto& [text, expected] : cases) {
        const GrammarRun run = runGrammar(text);
        ASSERT_TRUE(run.wholeTextRead) << text;
        Positions positions;
        collectPositions(run.tree, positions);
        EXPECT_EQ(positions, expected) << text;
    }
}

TEST(ExpressionGrammar, TrailingWhiteSpaceIsLeftToTheCaller)
{
    const GrammarRun run = runGrammar("1 + 2  \t");
    EXPECT_TRUE(run.matched);
    // The white space had to be passed over to look for another operator, yet the reported end
    // lies before it.
    EXPECT_EQ(run.readText, "1 + 2");
    EXPECT_TRUE(run.wholeTextRead);
}

TEST(ExpressionGrammar, NestingIsBounded)
{
    // One parenthesis fewer than maxNesting is the deepest nesting accepted; the next one fails.
    const int allowed = parser::ExpressionGrammar::maxNesting - 1;
    const auto nested = [](int depth) {
        return std::string(depth, '(') + "1" + std::string(depth, ')');
    };
    const GrammarRun deep = runGrammar(nested(allowed));
    EXPECT_TRUE(deep.wholeTextRead);
    EXPECT_EQ(treeText(deep.tree), "1");

    const GrammarRun tooDeep = runGrammar(nested(allowed + 1));
    EXPECT_TRUE(tooDeep.failed);
    // The failure is recorded behind the last opening parenthesis, before the 1 is read.
    EXPECT_EQ(tooDeep.failedAt, std::string(allowed + 1, '('));

    // Prefix operators are bounded like parentheses, so very long runs of either end in a recorded
    // failure.
    EXPECT_TRUE(runGrammar(std::string(100000, '-') + "x").failed);
    EXPECT_TRUE(runGrammar(std::string(100000, '(')).failed);

    // Long flat chains do not nest.
    std::string chain = "1";
    // Alternates the two operators, beginning with and, which gives 1 and 1 + 1 and 1 + 1 and so
    // on. The 20000 operations become a long and chain of short sums, whose depth does not grow
    // with its length.
    for (int i = 0; i < 20000; ++i)
        chain += i % 2 ? " + 1" : " and 1";
    EXPECT_TRUE(runGrammar(chain).wholeTextRead);
}

} // namespace expression_grammar_test
