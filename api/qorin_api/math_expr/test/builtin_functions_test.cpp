/*
 * Checks the stateless built-ins by value: constants, clock variables, functions of one to three
 * arguments, and the accumulating functions. Each is fetched by name from the shared registry, and
 * the functions are called directly through what the look-up returns. Tables of inputs and
 * expected results drive most tests. Results that are NaN, infinite or zero go through expectSame,
 * while other function results are mostly allowed a tiny relative error. The accumulating
 * functions also run inside formulas, since the order of folding shows only with three or more
 * arguments.
 */
#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/evaluator.h"
#include "float_constants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>

namespace builtin_functions_test {

using math_expr::builtinRegistry;
using math_expr::TimeBase;

using math_expr_test::kNaN;
using math_expr_test::kInf;

// Equal, with NaN equal to NaN and the sign of zero compared.
void expectSame(double actual, double expected, const std::string& what)
{
    // NaN compares unequal to itself, so EXPECT_EQ could not confirm an expected NaN.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
    } else {
        EXPECT_EQ(actual, expected) << what;
        // 0.0 == -0.0 holds, so the sign needs a check of its own; with it, abs(-0.0) has to give
        // +0.0.
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what;
    }
}

TEST(BuiltinConstants, HoldTheNearestDoubles)
{
    const auto* registry = builtinRegistry();
    // EXPECT_EQ leaves no tolerance, so a constant that is off in its last bit fails.
    EXPECT_EQ(registry->constantValue("pi"), std::numbers::pi);
    EXPECT_EQ(registry->constantValue("e"), std::numbers::e);
    EXPECT_EQ(registry->constantValue("dim"), 0.0);
    // The default quiet NaN: sign clear, payload zero.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(registry->constantValue("nan")), 0x7FF8000000000000u);
}

// One clock reading and what the variables should give for it. The first five fields are copied
// into a TimeBase; time and mtime are the expected results. A NaN start or end stands for an
// instant that is not set.
struct TimeCase {
    std::uint64_t sampleCount;
    double sampleInterval;
    double sampleRate;
    double start;
    double end;
    double time;
    double mtime;
};

TEST(BuiltinVariables, ReadTheSampleClock)
{
    // mtime is the time since the start, and it counts from the start up to but not including the
    // end. At sample 1100, time is 1100 × 0.001 = 1.1 and mtime is 1.1 - 1.0 = 0.1. With the end
    // at 1.0, sample 1000 already gives 0. An end that lies before the start does not stop the
    // count, so sample 1500 still gives 0.5.
    const TimeCase cases[] = {
        // The record of an evaluation without a sample clock.
        {0, kNaN, kNaN, kNaN, kNaN, kNaN, 0.0},
        {1500, 0.001, 1000.0, 1.0, kNaN, 1.5, 0.5},
        {1500, 0.001, 1000.0, 1.0, 1.2, 1.5, 0.0},  // after the end
        {1500, 0.001, 1000.0, 1.0, 0.5, 1.5, 0.5},  // end before start: ignored
        {1100, 0.001, 1000.0, 1.0, 1.2, 1.1, 0.1},  // inside the measurement
        {1000, 0.001, 1000.0, 1.0, kNaN, 1.0, 0.0}, // at the start instant
        {1000, 0.001, 1000.0, 0.5, 1.0, 1.0, 0.0},  // at the end instant
        {500, 0.001, 1000.0, 1.0, kNaN, 0.5, 0.0},  // before the start
    };
    const auto* registry = builtinRegistry();
    for (const TimeCase& c : cases) {
        TimeBase tb;
        tb.sampleCount = c.sampleCount;
        tb.sampleInterval = c.sampleInterval;
        tb.sampleRate = c.sampleRate;
        tb.measurementStart = c.start;
        tb.measurementEnd = c.end;
        const std::string what = "sample " + std::to_string(c.sampleCount) + " start " + std::to_string(c.start) +
                                 " end " + std::to_string(c.end);
        // Time is the sample count multiplied by the interval, so a NaN interval makes it NaN even
        // at count 0.
        const double time = registry->variableFunction("time")(tb);
        if (std::isnan(c.time))
            EXPECT_TRUE(std::isnan(time)) << what;
        else
            EXPECT_NEAR(time, c.time, 1e-12) << what;
        // The tolerance absorbs the rounding of differences such as 1.1 - 1.0. A NaN result would
        // fail here, so mtime has to be a real 0 even without a clock.
        EXPECT_NEAR(registry->variableFunction("mtime")(tb), c.mtime, 1e-12) << what;
        expectSame(registry->variableFunction("sr")(tb), c.sampleRate, what);
        EXPECT_EQ(registry->variableFunction("scnt")(tb), static_cast<double>(c.sampleCount)) << what;
    }

    // Counts of 2^63 and above convert as unsigned values.
    TimeBase huge;
    // Doubles at 2^63 are 2^11 = 2048 apart, so this count converts exactly and can be compared
    // without tolerance. Converted as a signed value it would come out negative.
    huge.sampleCount = (std::uint64_t {1} << 63) + (std::uint64_t {1} << 11);
    huge.sampleInterval = 1.0;
    EXPECT_EQ(registry->variableFunction("scnt")(huge), 9223372036854777856.0);
    EXPECT_EQ(registry->variableFunction("time")(huge), 9223372036854777856.0);
}

// The function under this name is called with x, and expected also decides how strictly the result
// is compared.
struct UnaryCase {
    const char* name;
    double x;
    double expected;
};

// Known values, so that a name bound to the wrong function shows (log is base 10, ln natural).
TEST(BuiltinUnaryFunctions, GiveTheMathematicalValues)
{
    const double pi = std::numbers::pi;
    // For round, 0.49999999999999994 is the telling input: adding 0.5 to it gives exactly 1.0 in
    // doubles, so an implementation as floor(x + 0.5) would return 1 instead of 0.
    const UnaryCase cases[] = {
        {"abs", -2.5, 2.5},       {"abs", -0.0, 0.0},
        {"isnan", kNaN, 1.0},     {"isnan", 1.0, 0.0},        {"isnan", kInf, 0.0},
        {"exp", 0.0, 1.0},        {"exp", 1.0, std::numbers::e},
        {"exp2", 10.0, 1024.0},   {"ln", std::numbers::e, 1.0}, {"log", 100.0, 2.0},
        {"sqrt", 2.25, 1.5},      {"cbrt", -27.0, -3.0},
        {"sin", pi / 2, 1.0},     {"cos", pi, -1.0},          {"tan", pi / 4, 1.0},
        {"asin", 1.0, pi / 2},    {"acos", -1.0, pi},         {"atan", 1.0, pi / 4},
        {"sinh", 1.0, 1.1752011936438014}, {"cosh", 1.0, 1.5430806348152437},
        {"tanh", 0.5, 0.46211715726000974},
        {"asinh", 1.1752011936438014, 1.0}, {"acosh", 1.5430806348152437, 1.0},
        {"atanh", 0.46211715726000974, 0.5},
        {"floor", -1.5, -2.0},    {"ceil", -1.5, -1.0},       {"trunc", -1.7, -1.0},
        // Halves away from zero; the double just below 0.5 must not round up.
        {"round", 2.5, 3.0},      {"round", -2.5, -3.0},      {"round", 0.49999999999999994, 0.0},
        {"round", 4503599627370497.0, 4503599627370497.0},
        // Outside the domain: what the C library gives.
        {"sqrt", -1.0, kNaN},     {"ln", -1.0, kNaN},         {"ln", 0.0, -kInf},
        {"acos", 2.0, kNaN},      {"exp", 1000.0, kInf},      {"atanh", 1.0, kInf},
    };
    const auto* registry = builtinRegistry();
    for (const UnaryCase& c : cases) {
        const double actual = registry->unaryFunction(c.name)(c.x);
        const std::string what = std::string(c.name) + "(" + std::to_string(c.x) + ")";
        // A relative tolerance means nothing for NaN or infinity and shrinks to nothing at zero,
        // so these are compared exactly, sign of zero included. Elsewhere 4e-16 is just under two
        // units of double precision; an expected 1024 allows an error of about 4e-13.
        if (std::isnan(c.expected) || std::isinf(c.expected) || c.expected == 0.0)
            expectSame(actual, c.expected, what);
        else
            EXPECT_NEAR(actual, c.expected, 4e-16 * std::fabs(c.expected)) << what;
    }
}

struct BinaryCase {
    const char* name;
    double a;
    double b;
    double expected;
};

TEST(BuiltinBinaryFunctions, GiveTheMathematicalValues)
{
    const double pi = std::numbers::pi;
    // mod truncates the quotient: -7 / 3 becomes -2, which leaves -7 + 6 = -1. pow of -8 to one
    // third is NaN because a negative base needs an integer exponent. The large hypot case would
    // overflow to infinity if the arguments were squared directly.
    const BinaryCase cases[] = {
        // Remainder with the sign of the first argument, not a modulo.
        {"mod", -7.0, 3.0, -1.0}, {"mod", 7.0, -3.0, 1.0}, {"mod", 5.5, 2.0, 1.5}, {"mod", 1.0, 0.0, kNaN},
        {"pow", 2.0, 10.0, 1024.0}, {"pow", 4.0, 0.5, 2.0}, {"pow", -8.0, 1.0 / 3.0, kNaN},
        {"hypot", 3.0, 4.0, 5.0}, {"hypot", 1e300, 1e300, 1.4142135623730951e300},
        // The first argument is y.
        {"atan2", 1.0, 0.0, pi / 2}, {"atan2", 0.0, -1.0, pi}, {"atan2", -1.0, 0.0, -pi / 2},
        {"atan2", 1.0, 1.0, pi / 4},
    };
    const auto* registry = builtinRegistry();
    for (const BinaryCase& c : cases) {
        const double actual = registry->binaryFunction(c.name)(c.a, c.b);
        const std::string what = std::string(c.name) + "(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")";
        // No case here expects zero or infinity, so NaN alone needs the exact comparison.
        if (std::isnan(c.expected))
            expectSame(actual, c.expected, what);
        else
            EXPECT_NEAR(actual, c.expected, 4e-16 * std::fabs(c.expected)) << what;
    }
}

TEST(BuiltinTernaryFunctions, LerpDoesNotClamp)
{
    const auto lerp = builtinRegistry()->ternaryFunction("lerp");
    // A factor outside 0 to 1 extrapolates: 2 + (4 - 2) × 2 = 6, and 2 + (4 - 2) × -1 = 0.
    EXPECT_EQ(lerp(2.0, 4.0, 0.5), 3.0);
    EXPECT_EQ(lerp(2.0, 4.0, 2.0), 6.0);
    EXPECT_EQ(lerp(2.0, 4.0, -1.0), 0.0);
    // a + (b - a) × t, not a × (1 - t) + b × t.
    EXPECT_EQ(lerp(0.1, 0.7, 1.0), 0.1 + (0.7 - 0.1));
}

TEST(BuiltinAccumulationFunctions, FoldFromTheLeft)
{
    const auto* registry = builtinRegistry();
    // fmin and fmax ignore a NaN beside a number; sum and prod do not.
    expectSame(registry->accumulationFunction("min")(kNaN, 3.0), 3.0, "min(nan, 3)");
    expectSame(registry->accumulationFunction("max")(3.0, kNaN), 3.0, "max(3, nan)");
    // Addition carries the NaN through, so one undefined argument makes the whole sum undefined.
    expectSame(registry->accumulationFunction("sum")(kNaN, 3.0), kNaN, "sum(nan, 3)");
    expectSame(registry->accumulationFunction("prod")(2.0, 3.0), 6.0, "prod(2, 3)");

    // The calls above test a single two-value step; the formulas test how the evaluator chains
    // such steps over an argument list, down to a list of one value.
    math_expr::Evaluator evaluator(registry);
    const std::pair<const char*, double> cases[] = {
        {"min(5)", 5.0},
        {"min(4, 2, 3)", 2.0},
        {"max(nan, 3)", 3.0},
        {"MAX(-1, -5, -3)", -1.0},
        {"prod(2, 3, 4)", 24.0},
        // (1 + 1e16) - 1e16 is 0 in doubles; a fold from the right would give 1.
        {"sum(1, 1e16, -1e16)", 0.0},
    };
    for (const auto& [formula, expected] : cases)
        EXPECT_EQ(evaluator.evaluate(formula, 0), expected) << formula;
    EXPECT_TRUE(std::isnan(evaluator.evaluate("sum(nan, 3)", 0)));
    // With no arguments there is no first value to start from, and the expected result is NaN, not
    // 0.
    EXPECT_TRUE(std::isnan(evaluator.evaluate("sum()", 0)));
}

TEST(BuiltinNoise, StaysWithinTheAmplitude)
{
    const auto noise = builtinRegistry()->unaryFunction("noise");
    // A zero amplitude leaves one possible value, which makes this the one exact check on a random
    // function.
    EXPECT_EQ(noise(0.0), 0.0);
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
        const double value = noise(2.0);
        ASSERT_GE(value, -2.0);
        ASSERT_LE(value, 2.0);
        seen.insert(value);
    }
    // The draws are random, so the test asks just for two different values among 200.
    EXPECT_GT(seen.size(), 1u);
    // Two calls with the same argument may differ, so the registry must not report the function as
    // pure. The upper-case name shows that this query ignores case as well.
    EXPECT_FALSE(builtinRegistry()->isPureFunction("NOISE"));
}

} // namespace builtin_functions_test
