/*
 * Exercises the syntax tree's value types: default state, kind numbering, deep copies, moves, and
 * assignment, including assignment from a node inside the target. Most tests draw their samples
 * from operandOfEachKind and pick some of them by index, while chain builds the two-operand
 * expressions. Results are compared with the types' own equality or as text through treeText.
 */
#include "qorin_api/math_expr/ast.h"

#include "tree_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ast_test {

using namespace math_expr::ast;
using math_expr_test::treeText;

// An Expression is a first operand followed by a list of operator and operand pairs, and this
// fills in exactly one pair. chain(1.0, Optoken::Plus, 2.0) therefore prints as (1 + 2).
Expression chain(Operand first, Optoken op, Operand second)
{
    Expression expression;
    expression.first = std::move(first);
    expression.rest.push_back(Operation{op, std::move(second)});
    return expression;
}

// One operand of each kind, in kind order, the recursive ones with sub-trees of their own.
std::vector<Operand> operandOfEachKind()
{
    IfExpression conditional;
    conditional.condition = chain(Symbol{{}, U"x"}, Optoken::Less, 2.0);
    conditional.thenBranch.first = ChannelName{PrecedingText(U"if(x < 2, "), U"AI", {0, 3}};
    conditional.elseBranch.first = FunctionCall{{}, U"sin", {chain(1.0, Optoken::Plus, 2.0)}};
    // The tests below rely on these positions: 4 is the header, 6 the nested Unary, 7 the call, 8
    // the conditional and 9 the nested Expression. A new entry in the middle shifts them.
    return {
        Nil{},
        1.5,
        ChannelName{PrecedingText(U"a + "), U"Voltage 1", {1, 2}},
        Symbol{{}, U"pi"},
        MeasurementHeader{{}, U"Sensor 1"},
        VectorConstant{{}, {1.0, -2.5}},
        Unary{Optoken::Negative, Unary{Optoken::Not, Symbol{{}, U"x"}}},
        FunctionCall{{}, U"max", {chain(1.0, Optoken::Multiply, 2.0), Expression{3.0, {}}}},
        conditional,
        chain(Expression{4.0, {}}, Optoken::Or, MeasurementHeader{{}, U"m"}),
    };
}

TEST(Operand, DefaultsAreNil)
{
    EXPECT_EQ(Operand().kind(), OperandKind::Nil);
    const Expression expression;
    EXPECT_TRUE(expression.first.is<Nil>());
    EXPECT_TRUE(expression.rest.empty());
    const Formula formula;
    EXPECT_TRUE(formula.first.is<Nil>());
    EXPECT_TRUE(formula.rest.empty());
}

TEST(Operand, KindIsThePositionOfTheAlternative)
{
    const std::vector<Operand> operands = operandOfEachKind();
    // Stops the test here if an entry is missing, because the lines below index up to 6.
    ASSERT_EQ(operands.size(), 10u);
    for (std::size_t kind = 0; kind < operands.size(); ++kind)
        EXPECT_EQ(static_cast<std::size_t>(operands[kind].kind()), kind);
    EXPECT_EQ(operands[6].get<Unary>().operand.get<Unary>().op, Optoken::Not);
    // Asking for the wrong kind has two outcomes: getIf answers null, get throws.
    EXPECT_EQ(operands[4].getIf<Symbol>(), nullptr);
    EXPECT_THROW((void)operands[4].get<Symbol>(), std::bad_variant_access);
}

TEST(Optoken, NumbersAreFixedAndCodeBuiltTokensAreKept)
{
    const std::pair<Optoken, int> table[] = {
        {Optoken::Plus, 0},      {Optoken::Minus, 1},     {Optoken::Multiply, 2},
        {Optoken::Divide, 3},    {Optoken::Positive, 4},  {Optoken::Negative, 5},
        {Optoken::Not, 6},       {Optoken::Equal, 7},     {Optoken::NotEqual, 8},
        {Optoken::Less, 9},      {Optoken::LessEqual, 10}, {Optoken::Greater, 11},
        {Optoken::GreaterEqual, 12}, {Optoken::And, 13},  {Optoken::Or, 14},
        {Optoken::Abs, 15},      {Optoken::Sqrt, 16},     {Optoken::Min, 17},
        {Optoken::Max, 18},
    };
    for (const auto& [token, number] : table)
        EXPECT_EQ(static_cast<int>(token), number);

    // Sqrt, Abs and Max sit in ordinary Unary and Operation nodes here, and a copy has to carry
    // them over unchanged.
    const Operand tree = chain(Unary{Optoken::Sqrt, Unary{Optoken::Abs, -4.0}}, Optoken::Max, 1.0);
    const Operand copy = tree;
    const Expression& expression = copy.get<Expression>();
    EXPECT_EQ(expression.rest[0].op, Optoken::Max);
    EXPECT_EQ(expression.first.get<Unary>().op, Optoken::Sqrt);
    EXPECT_EQ(expression.first.get<Unary>().operand.get<Unary>().op, Optoken::Abs);
}

TEST(Operand, CopiesAreDeepAndOutliveTheirSource)
{
    for (const Operand& original : operandOfEachKind()) {
        auto source = std::make_unique<Operand>(original);
        const Operand copy = *source;
        Operand assigned;
        assigned = *source;
        // The source dies before the comparisons, so a copy that merely shared its nodes would now
        // read freed memory.
        source.reset();
        EXPECT_EQ(copy, original) << treeText(original);
        EXPECT_EQ(assigned, original) << treeText(original);
    }

    // Changing a copy leaves the original alone.
    const Operand original = operandOfEachKind()[8];
    Operand copy = original;
    // The edit lands three levels down, in the then branch's channel name, so a copy that is
    // shallow at any of those levels would change the original's text too.
    copy.get<IfExpression>().thenBranch.first.get<ChannelName>().name = U"changed";
    EXPECT_EQ(treeText(original), "((x < 2) ? 'AI'[0:3] : sin((1 + 2)))");
    EXPECT_NE(copy, original);
}

TEST(Operand, MovedFromOperandsAreNilAndUsable)
{
    for (const Operand& original : operandOfEachKind()) {
        Operand source = original;
        const Operand moved = std::move(source);
        EXPECT_EQ(moved, original);
        // A moved-from std::variant keeps its alternative, so turning into Nil is extra behaviour
        // that Operand has to provide.
        EXPECT_TRUE(source.is<Nil>());
        source = moved; // still assignable
        EXPECT_EQ(source, original);

        // The target already holds a number, which makes this a move over a live value rather than
        // a move construction.
        Operand target = 7.0;
        target = std::move(source);
        EXPECT_EQ(target, original);
        EXPECT_TRUE(source.is<Nil>());
    }

    Expression expression = chain(1.0, Optoken::Plus, Symbol{{}, U"x"});
    const Expression taken = std::move(expression);
    EXPECT_EQ(treeText(taken), "(1 + x)");
    EXPECT_TRUE(expression.first.is<Nil>());
    // The printed text also shows that the move emptied rest: a leftover pair would appear as "+
    // x" before the "- 2".
    expression.rest.push_back(Operation{Optoken::Minus, 2.0});
    EXPECT_EQ(treeText(expression), "(<nil> - 2)");
}

// Every kind assigned over every kind, by copy and by move: the old sub-tree is released
// (the leak checker sees any that is not) and the new value is intact.
TEST(Operand, AssignmentBetweenAnyKindsReleasesTheOldTree)
{
    const std::vector<Operand> operands = operandOfEachKind();
    for (const Operand& from : operands) {
        for (const Operand& to : operands) {
            // The two loops cover all pairs of kinds, equal kinds included, where an assignment
            // could reuse the old storage instead of replacing it.
            Operand byCopy = to;
            byCopy = from;
            EXPECT_EQ(byCopy, from);
            Operand byMove = to;
            Operand source = from;
            byMove = std::move(source);
            EXPECT_EQ(byMove, from);
        }
    }
    Operand target = operands[8]; // an IfExpression
    target = operands[7];         // a FunctionCall over it
    EXPECT_EQ(treeText(target), "max((1 * 2), 3)");
}

TEST(Operand, AssigningFromItsOwnSubTree)
{
    Operand unary = Unary{Optoken::Negative, Unary{Optoken::Not, Symbol{{}, U"x"}}};
    // The right side belongs to the tree being replaced, so its value has to be taken out before
    // that tree is released.
    unary = unary.get<Unary>().operand; // a copy of a node the assignment releases
    EXPECT_EQ(treeText(unary), "(not x)");
    // The same hazard with a move: the node gives up its content while its owner is the target.
    unary = std::move(unary.get<Unary>().operand);
    EXPECT_EQ(treeText(unary), "x");

    Operand nested = chain(chain(2.0, Optoken::Minus, 1.0), Optoken::Divide, 4.0);
    nested = nested.get<Expression>().rest[0].operand; // a number held inside the tree
    EXPECT_EQ(treeText(nested), "4");

    Operand self = operandOfEachKind()[9];
    // Assigning through a reference is still a self-assignment; releasing the old tree before
    // copying would leave nothing to copy.
    const Operand& alias = self;
    self = alias;
    EXPECT_EQ(self, operandOfEachKind()[9]);
}

} // namespace ast_test
