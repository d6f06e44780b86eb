/*
 * Fixed tables pair each built-in name with a number or a plain function pointer, one table per
 * call shape, and the accessors at the end hand them out as spans. BuiltinRegistry copies the rows
 * into its lookup tables when it is constructed, so a row added here becomes known there without
 * further wiring. Lambdas without captures convert to function pointers in constant expressions,
 * which lets the tables be constexpr.
 */
#include "qorin_api/math_expr/builtin_functions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace math_expr {

namespace {

// Seconds since the measurement start; 0 up to the start instant, and from the end instant
// on when a consistent end is set.
double measurementTime(const TimeBase& timeBase)
{
    const double t = timeBase.time();
    const double start = timeBase.measurementStart;
    const double end = timeBase.measurementEnd;
    // The test below is a negation so that a NaN difference gives 0 too.
    const double sinceStart = t - start;
    if (!(sinceStart > 0.0))
        return 0.0;
    // A NaN end, or one before the start, is ignored: start 10, end 5, t 15 gives 5. With end 20
    // the same t gives 5, but t = 20 gives 0.
    if (std::isnan(end) || start > end)
        return sinceStart;
    return t < end ? sinceStart : 0.0;
}

double noise(double amplitude)
{
    // The process-wide generator, never seeded here: other users of rand() share it.
    const double r = static_cast<double>(std::rand());
    // Maps r linearly: 0 gives -amplitude, 2147483647 gives +amplitude.
    return ((r + r) / 2147483647.0 - 1.0) * amplitude;
}

// t is not clamped: lerp(2, 6, 0.25) is 3 and lerp(2, 6, 2) is 10, beyond b.
double lerp(double a, double b, double t)
{
    double d = b - a;
    d = d * t;
    return a + d;
}

constexpr NamedBuiltin<double> kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"nan", std::numeric_limits<double>::quiet_NaN()},
    {"dim", 0.0},
};

constexpr NamedBuiltin<VariableFunction> kVariables[] = {
    {"time", [](const TimeBase& tb) { return tb.time(); }},
    {"mtime", measurementTime},
    {"sr", [](const TimeBase& tb) { return tb.sampleRate; }},
    {"scnt", [](const TimeBase& tb) { return static_cast<double>(tb.sampleCount); }},
};

// ln is the natural logarithm, log the one to base 10. The registry's isPureFunction excludes
// noise by its name, so a rename must be made in both places.
constexpr NamedBuiltin<UnaryFunction> kUnaryFunctions[] = {
    {"abs", [](double x) { return std::fabs(x); }},
    {"isnan", [](double x) { return std::isnan(x) ? 1.0 : 0.0; }},
    {"exp", [](double x) { return std::exp(x); }},
    {"exp2", [](double x) { return std::exp2(x); }},
    {"ln", [](double x) { return std::log(x); }},
    {"log", [](double x) { return std::log10(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"cbrt", [](double x) { return std::cbrt(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"sinh", [](double x) { return std::sinh(x); }},
    {"cosh", [](double x) { return std::cosh(x); }},
    {"tanh", [](double x) { return std::tanh(x); }},
    {"asinh", [](double x) { return std::asinh(x); }},
    {"acosh", [](double x) { return std::acosh(x); }},
    {"atanh", [](double x) { return std::atanh(x); }},
    {"floor", [](double x) { return std::floor(x); }},
    {"ceil", [](double x) { return std::ceil(x); }},
    {"round", [](double x) { return std::round(x); }},
    {"trunc", [](double x) { return std::trunc(x); }},
    {"noise", noise},
};

// mod takes the sign of its first argument: mod(-7, 3) is -1.
constexpr NamedBuiltin<BinaryFunction> kBinaryFunctions[] = {
    {"mod", [](double a, double b) { return std::fmod(a, b); }},
    {"pow", [](double a, double b) { return std::pow(a, b); }},
    {"hypot", [](double a, double b) { return std::hypot(a, b); }},
    // The first argument is the y coordinate.
    {"atan2", [](double y, double x) { return std::atan2(y, x); }},
};

constexpr NamedBuiltin<TernaryFunction> kTernaryFunctions[] = {
    {"lerp", lerp},
};

// min(nan, 2) is 2, whereas sum and prod carry a NaN through to the result.
constexpr NamedBuiltin<AccumulationFunction> kAccumulationFunctions[] = {
    // fmin and fmax ignore a NaN when the other operand is a number.
    {"min", [](double a, double b) { return std::fmin(a, b); }},
    {"max", [](double a, double b) { return std::fmax(a, b); }},
    {"sum", [](double a, double b) { return a + b; }},
    {"prod", [](double a, double b) { return a * b; }},
};

} // namespace

// The spans view arrays with static storage, so they stay valid until the program ends.
std::span<const NamedBuiltin<double>> builtinConstants() { return kConstants; }
std::span<const NamedBuiltin<VariableFunction>> builtinVariables() { return kVariables; }
std::span<const NamedBuiltin<UnaryFunction>> builtinUnaryFunctions() { return kUnaryFunctions; }
std::span<const NamedBuiltin<BinaryFunction>> builtinBinaryFunctions() { return kBinaryFunctions; }
std::span<const NamedBuiltin<TernaryFunction>> builtinTernaryFunctions() { return kTernaryFunctions; }
std::span<const NamedBuiltin<AccumulationFunction>> builtinAccumulationFunctions() { return kAccumulationFunctions; }

} // namespace math_expr
