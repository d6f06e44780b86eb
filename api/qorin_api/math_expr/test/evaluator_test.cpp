/*
 * Evaluates formulas, given as text or as hand-built trees, through an Evaluator over the built-in
 * registry and compares the numbers that come back. Channel references go through small providers:
 * one binds names to slots, one serves a known array and records the requests, and one throws. A
 * provider hands back a slot and an offset flag from variableIndex and the value array from
 * variableValues, and the evaluator combines them with the evaluation index. Bad syntax and failed
 * references show up as NaN, while certain unknown function calls throw, so the tests keep the two
 * apart.
 */
#include "qorin_api/math_expr/evaluator.h"

#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/parse.h"
#include "float_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace evaluator_test {

using math_expr::Evaluator;
using math_expr::IfVariableProvider;
using math_expr::VariableIndex;
using namespace math_expr::ast;

using math_expr_test::kNaN;

// Binds names the way the availability checker does: a first index other than 0 is refused,
// an unbound name gets a NaN slot of its own, every reference reads one value.
class BindingProvider : public IfVariableProvider {
public:
    // The slot number is the size before the push, so it has to be taken first. Binding a name a
    // second time points it at a new slot and leaves the old value unused in the array.
    void bind(const std::string& name, double value)
    {
        indexOf_[name] = values_.size();
        values_.push_back(value);
    }
    // variableIndex can grow the vector and move its storage, so a pointer obtained here may no
    // longer be valid once an unbound name has been looked up.
    const double* variableValues() override { return values_.data(); }
    VariableIndex variableIndex(const std::string& name, std::uint64_t firstIndex, std::uint64_t) override
    {
        if (firstIndex != 0)
            throw std::out_of_range("Index out of range");
        // For a known name try_emplace changes nothing and the existing slot is returned. For a
        // new one the size becomes its slot, which the push below then fills: with Mode and Range
        // bound, 'Bridge' gets slot 2.
        const auto [found, inserted] = indexOf_.try_emplace(name, values_.size());
        if (inserted)
            values_.push_back(kNaN);
        return {found->second, false};
    }
    // Also true for names that variableIndex added itself, which is how a test sees that a
    // reference reached the provider.
    bool isBound(const std::string& name) const { return indexOf_.contains(name); }

private:
    std::map<std::string, std::size_t> indexOf_;
    std::vector<double> values_;
};

// Serves the array 0, 10, 20, ... and records what it was asked.
class ArrayProvider : public IfVariableProvider {
public:
    explicit ArrayProvider(bool offset) : offset_(offset)
    {
        // Each value is ten times its slot, so a result names the slot it was read from: 70 can
        // only be slot 7.
        for (int i = 0; i < 64; ++i)
            values_.push_back(10.0 * i);
    }
    const double* variableValues() override { return values_.data(); }
    // The first index doubles as the slot. The stride is recorded but has no effect on the slot
    // returned.
    VariableIndex variableIndex(const std::string& name, std::uint64_t firstIndex, std::uint64_t stride) override
    {
        lastName = name;
        lastFirstIndex = firstIndex;
        lastStride = stride;
        ++calls;
        return {firstIndex, offset_};
    }

    std::string lastName;
    std::uint64_t lastFirstIndex = 0;
    std::uint64_t lastStride = 0;
    // Counts index requests over the provider's whole life; nothing resets it.
    int calls = 0;

private:
    bool offset_;
    std::vector<double> values_;
};

// GoogleTest builds a new fixture for each test, so a provider installed by one test is not seen
// by the next.
class EvaluatorTest : public testing::Test {
protected:
    // Exceptions pass through to the caller, which the tests of unknown functions rely on.
    double eval(const std::string& text, std::uint64_t index = 0) { return evaluator.evaluate(text, index); }

    Evaluator evaluator {math_expr::builtinRegistry()};
};

// NaN is unequal to itself, so an expected NaN needs its own check. Other values may differ by the
// few units in the last place that EXPECT_DOUBLE_EQ permits.
void expectResult(double actual, double expected, const std::string& formula)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << "«" << formula << "» gave " << actual;
    else
        EXPECT_DOUBLE_EQ(actual, expected) << "«" << formula << "»";
}

TEST_F(EvaluatorTest, ComputesOperatorsWithTheNaNConvention)
{
    // Infinite results become NaN as well: 1/0 and 1e308 * 10 both give NaN. log is the decimal
    // logarithm, so log(100) + ln(e) is 2 + 1.
    const std::pair<const char*, double> cases[] = {
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"10 - 4 - 3", 3.0},
        {"2--3", 5.0},
        {"-(3)", -3.0},
        {"+2", 2.0},
        {"2 > 1", 1.0},
        {"1 >= 2", 0.0},
        {"2 <= 2", 1.0},
        {"3 == 3", 1.0},
        {"3 != 3", 0.0},
        {"1 == nan", 0.0},
        {"nan == nan", 0.0},
        {"1 != nan", 1.0},
        {"nan < 1", 0.0},
        {"nan >= 1", 0.0},
        // Every value but 0 is true, NaN included.
        {"nan and 1", 1.0},
        {"2 and -1", 1.0},
        {"0 or 0", 0.0},
        {"0 or nan", 1.0},
        {"not nan", 0.0},
        {"not 0", 1.0},
        {"NOT 5", 0.0},
        {"1 < 2 < 3", 1.0},
        {"3 > 2 > 1", 0.0}, // (3 > 2) is 1, and 1 > 1 is false
        {"if(1, 10, 20)", 10.0},
        {"if(2, 10, 20)", 20.0}, // only exactly 1 takes the first branch
        {"if(nan, 10, 20)", 20.0},
        {"if(0.5 + 0.5, 10, 20)", 10.0},
        {"1/0", kNaN},
        {"0/0", kNaN},
        {"-1/0", kNaN},
        {"exp(1000) - exp(1000)", kNaN},
        {"1e308 * 10", kNaN},
        {"", kNaN},
        {"1 +", kNaN},
        {"2x", kNaN},
        {"abs(-2) + sqrt(16) + mod(7, 3) + lerp(0, 10, 0.5)", 2.0 + 4.0 + 1.0 + 5.0},
        {"atan2(1, 0) == pi / 2", 1.0},
        {"log(100) + ln(e)", 3.0},
    };
    for (const auto& [formula, expected] : cases)
        expectResult(eval(formula), expected, formula);
}

TEST_F(EvaluatorTest, ResolvesNames)
{
    // A name that cannot be resolved yields NaN and does not throw. The constants ignore case, as
    // PI and pi show, unlike the time variables.
    const std::pair<const char*, double> cases[] = {
        {"PI", std::numbers::pi},
        {"pi", std::numbers::pi},
        {"E", std::numbers::e},
        {"dim", 0.0},
        {"nan", kNaN},
        {"scnt", 0.0},
        {"SCNT", kNaN}, // time variables are matched exactly
        {"mtime", 0.0},
        {"time", kNaN},
        {"sr", kNaN},
        {"unknown", kNaN},
        {"${Sensor 1}", kNaN}, // the process-wide registry has no measurement constants
        {"SIN(0) + Cos(0)", 1.0},
    };
    for (const auto& [formula, expected] : cases)
        expectResult(eval(formula), expected, formula);

    // The evaluator is given a pointer to this registry, so the registry is declared first and is
    // destroyed last.
    math_expr::BuiltinRegistry registry;
    registry.setMeasurementConstants({{"Sensor 1", 4.5}});
    Evaluator withConstants(&registry);
    EXPECT_EQ(withConstants.evaluate("${Sensor 1} * 2", 0), 9.0);
    // Measurement constants are matched with case: only the capital S differs from the name that
    // was set.
    EXPECT_TRUE(std::isnan(withConstants.evaluate("${sensor 1}", 0)));
}

// The number of arguments decides how an unknown call fails: with none or four the result is NaN,
// with one to three an exception names the arity and the function as it was written.
TEST_F(EvaluatorTest, CallsFunctionsByNumberOfArguments)
{
    EXPECT_EQ(eval("min(4, 2, 3)"), 2.0);
    EXPECT_EQ(eval("min(3)"), 3.0);
    EXPECT_TRUE(std::isnan(eval("sum()")));
    EXPECT_TRUE(std::isnan(eval("sin()")));
    EXPECT_TRUE(std::isnan(eval("sin(1, 2, 3, 4)")));
    EXPECT_TRUE(std::isnan(eval("foo()")));

    const std::pair<const char*, const char*> unknown[] = {
        {"sin(1, 2)", "Unknown binary function sin"},
        {"Foo(1)", "Unknown unary function Foo"},
        {"mod(1, 2, 3)", "Unknown ternary function mod"},
        {"1 + pi(2)", "Unknown unary function pi"},
        // Every operand of a logical operator is evaluated.
        {"0 and sin(1, 2)", "Unknown binary function sin"},
    };
    for (const auto& [formula, message] : unknown) {
        try {
            eval(formula);
            // Reached only if eval returned normally. An exception of an unrelated type would miss
            // the handler below and fail the test on its own.
            ADD_FAILURE() << "«" << formula << "» did not throw";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    // A failing argument ends the evaluation before the function is looked up.
    EXPECT_TRUE(std::isnan(eval("foo(unknown)")));
    // Only the branch taken is evaluated.
    EXPECT_EQ(eval("if(0, sin(1, 2), 5)"), 5.0);
    EXPECT_EQ(eval("if(1, 5, foo(1))"), 5.0);
}

TEST_F(EvaluatorTest, DoesNotRunStatefulBuiltins)
{
    ArrayProvider provider(false);
    evaluator.setVariableProvider(&provider);
    // Only the first formula refers to a channel, so it is the one that gives the call count below
    // its meaning. LowPass shows that the name is recognised whatever its case.
    for (const char* formula : {"lowpass('x', 10)", "LowPass(1, 10)", "sinwave(1)", "hold(1, 1, 1, 1, 1)", "1 + rsum(2)"})
        EXPECT_TRUE(std::isnan(eval(formula))) << formula;
    // The arguments are not evaluated either.
    EXPECT_EQ(provider.calls, 0);
}

TEST_F(EvaluatorTest, SelectsVectorElementsByEvaluationIndex)
{
    // Indices count from 0. A vector of several elements gives NaN past its end, whereas a single
    // element serves every index.
    EXPECT_EQ(eval("[1, 2, 3]", 1), 2.0);
    EXPECT_EQ(eval("[1, 2, 3] * 2", 2), 6.0);
    EXPECT_TRUE(std::isnan(eval("[1, 2, 3]", 3)));
    EXPECT_EQ(eval("[7]", 0), 7.0);
    EXPECT_EQ(eval("[7]", 99), 7.0);
    // An argument of a fold contributes its selected element only.
    EXPECT_EQ(eval("sum([1, 2], [10, 20])", 1), 22.0);
}

TEST_F(EvaluatorTest, ReadsChannelsThroughTheProvider)
{
    // A channel that merely held NaN would make this comparison 0, as 1 == nan does. The NaN
    // result shows that a failed reference ends the whole evaluation.
    EXPECT_TRUE(std::isnan(eval("'Mode' == 2"))) << "no provider";

    BindingProvider provider;
    provider.bind("Mode", 2.0);
    provider.bind("Range", 10.0);
    evaluator.setVariableProvider(&provider);
    EXPECT_EQ(eval("('Mode' == 2 or 'Mode' == 3) and 'Range' >= 10"), 1.0);
    EXPECT_EQ(eval("'Mode'[0]"), 2.0);
    EXPECT_TRUE(std::isnan(eval("'Mode'[1]"))) << "a first index other than 0 is refused";
    EXPECT_TRUE(std::isnan(eval("'Bridge' + 1")));
    EXPECT_TRUE(provider.isBound("Bridge"));
    // The reference itself succeeds here, because the provider gave the unbound name a slot
    // holding NaN. That NaN is an ordinary value that isnan can test.
    EXPECT_EQ(eval("isnan('Bridge')"), 1.0);
}

TEST_F(EvaluatorTest, DerivesIndexStrideAndOffsetFromTheIndexList)
{
    struct Case {
        const char* formula;
        std::uint64_t firstIndex;
        std::uint64_t stride;
        double valueAtIndex0;
        double valueAtIndex2; // with an offsetting provider
    };
    // Without a written stride, the recorded one is 1 for a plain name or a range of more than one
    // element, else 0. The offset is the evaluation index itself, not multiplied by the stride:
    // 'A'[2:6:2] at index 2 reads slot 2 + 2 = 4, hence 40. When the range holds exactly one
    // element, the offset is dropped even if the provider asks for it.
    const Case cases[] = {
        {"'A'", 0, 1, 0.0, 20.0},
        {"'A'[3]", 3, 0, 30.0, 30.0},         // one element
        {"'A'[3:4]", 3, 0, 30.0, 30.0},       // one element
        {"'A'[3:5]", 3, 1, 30.0, 50.0},
        {"'A'[3:3]", 3, 0, 30.0, 50.0},
        {"'A'[5:3]", 5, 0, 50.0, 70.0},       // no wrap-around to a single element
        {"'A'[2:6:2]", 2, 2, 20.0, 40.0},     // (6 - 2) / 2 = 2 elements
        {"'A'[2:4:2]", 2, 2, 20.0, 20.0},     // (4 - 2) / 2 = 1 element
        {"'A'[2:5:3]", 2, 3, 20.0, 20.0},
        {"'A'[2:4:0]", 2, 0, 20.0, 40.0},
        {"'A'[1:2:1:9]", 1, 1, 10.0, 10.0},   // indices after the third are not read
    };
    ArrayProvider offsetting(true);
    ArrayProvider plain(false);
    for (const Case& c : cases) {
        evaluator.setVariableProvider(&offsetting);
        // Has to run before the checks of the recorded request, which describe the latest call
        // only.
        EXPECT_EQ(eval(c.formula, 2), c.valueAtIndex2) << c.formula;
        EXPECT_EQ(offsetting.lastName, "A");
        EXPECT_EQ(offsetting.lastFirstIndex, c.firstIndex) << c.formula;
        EXPECT_EQ(offsetting.lastStride, c.stride) << c.formula;
        EXPECT_EQ(eval(c.formula, 0), c.valueAtIndex0) << c.formula;
        evaluator.setVariableProvider(&plain);
        EXPECT_EQ(eval(c.formula, 2), c.valueAtIndex0) << c.formula << ": no offset asked for";
    }
}

TEST_F(EvaluatorTest, ProviderErrorsFailTheReference)
{
    // Fails at exactly one of the two provider calls, chosen by the flag, so each failure point is
    // exercised with the other call working.
    struct ThrowingProvider : IfVariableProvider {
        explicit ThrowingProvider(bool inValues) : inValues(inValues) {}
        const double* variableValues() override
        {
            if (inValues)
                throw std::runtime_error("no values");
            return &value;
        }
        VariableIndex variableIndex(const std::string&, std::uint64_t, std::uint64_t) override
        {
            if (!inValues)
                throw std::logic_error("no index");
            return {0, false};
        }
        bool inValues;
        double value = 1.0;
    };
    for (bool inValues : {false, true}) {
        ThrowingProvider provider(inValues);
        evaluator.setVariableProvider(&provider);
        EXPECT_TRUE(std::isnan(eval("'x' + 1")));
        // The evaluator stays usable after a failed reference, with the throwing provider still
        // installed.
        EXPECT_EQ(eval("2 + 1"), 3.0);
    }
}

TEST_F(EvaluatorTest, ComputesAParsedTreeAsItsText)
{
    const char* formulas[] = {
        "('Mode' == 2 or 'Mode' == 3) and 'Range' >= 10 and not 'Bridge' and max('A', 1) < 5",
        "if('Mode' > 1, [1, 2, 3], -1) * 2",
        "'Missing' + 1",
    };
    BindingProvider provider;
    provider.bind("Mode", 3.0);
    provider.bind("Range", 20.0);
    provider.bind("Bridge", 0.0);
    provider.bind("A", 2.0);
    evaluator.setVariableProvider(&provider);
    for (const char* formula : formulas) {
        const math_expr::ParseResult parsed = math_expr::parse(formula);
        ASSERT_TRUE(parsed.success) << formula;
        // Both indices lie inside the three-element vector, so the second formula gives a
        // different number for each.
        for (std::uint64_t index : {0u, 1u}) {
            const double fromText = eval(formula, index);
            const double fromTree = evaluator.evaluate(parsed.formula, index);
            if (std::isnan(fromText))
                EXPECT_TRUE(std::isnan(fromTree)) << formula;
            else
                EXPECT_EQ(fromTree, fromText) << formula;
        }
    }
    // Agreement between text and tree would also hold if both were wrong, so two results are
    // pinned. The second takes element 1 of the vector, since 3 > 1 gives 1, and doubles it: 2 * 2
    // = 4.
    EXPECT_EQ(eval(formulas[0]), 1.0);
    EXPECT_EQ(eval(formulas[1], 1), 4.0);
}

// Builds a single level with one operation, without the nested levels the parser produces, so the
// evaluator must not depend on that nesting.
Expression chain(double left, Optoken op, double right)
{
    return Expression {left, {Operation {op, right}}};
}

TEST_F(EvaluatorTest, GivesTheUnwrittenTokensTheirMeaning)
{
    // These trees are built by hand to reach tokens and combinations directly. Min passes over a
    // NaN on its left and gives the other operand.
    const std::pair<Expression, double> cases[] = {
        {Expression {Unary {Optoken::Abs, -2.5}, {}}, 2.5},
        {Expression {Unary {Optoken::Sqrt, 9.0}, {}}, 3.0},
        {Expression {Unary {Optoken::Sqrt, -9.0}, {}}, kNaN},
        {chain(2.0, Optoken::Min, 3.0), 2.0},
        {chain(kNaN, Optoken::Min, 3.0), 3.0},
        {chain(2.0, Optoken::Max, 3.0), 3.0},
        // Prefix tokens between two operands, and unary use of two-operand tokens, fail.
        {chain(2.0, Optoken::Negative, 3.0), kNaN},
        {chain(2.0, Optoken::Sqrt, 3.0), kNaN},
        {chain(2.0, static_cast<Optoken>(19), 3.0), kNaN},
        {Expression {Unary {Optoken::Plus, 1.0}, {}}, kNaN},
        {Expression {Unary {static_cast<Optoken>(42), 1.0}, {}}, kNaN},
        {Expression {}, kNaN}, // Nil
    };
    for (const auto& [tree, expected] : cases) {
        const double actual = evaluator.evaluate(tree, 0);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual)) << actual;
        else
            EXPECT_EQ(actual, expected);
    }
}

} // namespace evaluator_test
