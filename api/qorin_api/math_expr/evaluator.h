#pragma once

#include "qorin_api/math_expr/ast.h"

#include <cstdint>
#include <string>
#include <vector>

namespace math_expr {

class BuiltinRegistry;

struct VariableIndex {
    std::uint64_t index = 0;
    // The evaluator adds its evaluation index for a reference to more than one element.
    bool offsetByEvaluationIndex = false;
};

// Source of the values of channel references ('name' and 'name'[i:j:k] in a formula).
class IfVariableProvider {
public:
    virtual ~IfVariableProvider() = default;

    // The first element of one array holding every value the provider knows. Asked after
    // variableIndex, so that may grow the array.
    virtual const double* variableValues() = 0;
    // The position in that array of a reference's value; may throw, which makes the
    // reference fail. The final position must lie inside the array.
    virtual VariableIndex variableIndex(const std::string& name, std::uint64_t firstIndex, std::uint64_t stride) = 0;
};

// Computes formulas. Failure is NaN: a text that does not parse, an unknown name, a missing
// provider, a provider that throws, a call of a stateful built-in, a wrong number of
// arguments outside 1 to 3, and every non-finite result. A call with one to three arguments
// whose name has no such function throws std::runtime_error "Unknown unary function <name>"
// (binary, ternary). Comparisons and logical operators give exactly 1 or 0; every value but 0
// (NaN too) is true, and a conditional takes its first branch only for exactly 1.
//
// One evaluator serves one thread at a time.
class Evaluator {
public:
    // The registry is not owned and must outlive the evaluator; null is refused.
    explicit Evaluator(const BuiltinRegistry* registry);

    // Not owned; must outlive every later evaluation.
    void setVariableProvider(IfVariableProvider* provider) { variableProvider_ = provider; }

    // Parses and computes. The evaluation index selects the element of vector constants and
    // of multi-element channel references.
    double evaluate(const std::string& text, std::uint64_t evaluationIndex);
    // Computes an already parsed formula: the same result as evaluating its text.
    double evaluate(const ast::Expression& formula, std::uint64_t evaluationIndex);

private:
    bool evaluateExpression(const ast::Expression& expression);
    bool evaluateOperand(const ast::Operand& operand);
    bool evaluateSymbol(const ast::Symbol& symbol);
    bool evaluateMeasurementHeader(const ast::MeasurementHeader& header);
    bool evaluateVector(const ast::VectorConstant& vector);
    bool evaluateUnary(const ast::Unary& unary);
    bool evaluateCall(const ast::FunctionCall& call);
    bool evaluateConditional(const ast::IfExpression& conditional);
    bool evaluateChannel(const ast::ChannelName& channel);
    bool applyBinary(ast::Optoken op);
    double pop();

    const BuiltinRegistry* registry_;
    IfVariableProvider* variableProvider_ = nullptr;
    std::vector<double> valueStack_;
    std::uint64_t evaluationIndex_ = 0;
};

} // namespace math_expr
