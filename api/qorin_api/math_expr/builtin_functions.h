#pragma once

#include "qorin_api/math_expr/time_base.h"

#include <span>

namespace math_expr {

using VariableFunction = double (*)(const TimeBase& timeBase);
using UnaryFunction = double (*)(double x);
using BinaryFunction = double (*)(double a, double b);
using TernaryFunction = double (*)(double a, double b, double c);
// Folded from the left over the arguments of a call: f(f(a, b), c).
using AccumulationFunction = double (*)(double accumulated, double next);

template <class Value>
struct NamedBuiltin {
    const char* name; // lower case
    Value value;
};

// The stateless built-ins, each list in registration order. They report no errors of their
// own: outside its domain a function gives what the C library gives (NaN, an infinity).
std::span<const NamedBuiltin<double>> builtinConstants();
std::span<const NamedBuiltin<VariableFunction>> builtinVariables();
std::span<const NamedBuiltin<UnaryFunction>> builtinUnaryFunctions();
std::span<const NamedBuiltin<BinaryFunction>> builtinBinaryFunctions();
std::span<const NamedBuiltin<TernaryFunction>> builtinTernaryFunctions();
std::span<const NamedBuiltin<AccumulationFunction>> builtinAccumulationFunctions();

} // namespace math_expr
