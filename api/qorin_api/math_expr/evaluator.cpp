/*
 * Walks a parsed formula tree and computes one double on a stack of intermediate values. Each
 * evaluation clears the stack first, and a helper that returns true leaves exactly one more value
 * on it than it found. A false return is passed straight up and becomes NaN at the top, so a
 * helper may fail, or a registry call may throw, with values still on the stack. Symbols and
 * functions are resolved through the registry, channel references through the variable provider,
 * and the evaluation index of the run selects elements of vectors and channels.
 */
#include "qorin_api/math_expr/evaluator.h"

#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/parse.h"
#include "uni/utf8.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace math_expr {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isTrue(double value) { return value != 0.0; }
double truth(bool value) { return value ? 1.0 : 0.0; }

// What a channel reference hands to the provider, plus a flag that keeps evaluateChannel from
// adding the evaluation index.
struct ChannelSelection {
    std::uint64_t firstIndex;
    std::uint64_t stride;
    bool singleElement;
};

// Index lists: [i] one element; [i:j] from i to j; [i:j:k] from i to j in steps of k.
ChannelSelection selectionOf(const std::vector<std::uint64_t>& indices)
{
    switch (indices.size()) {
    case 0:
        // Without indices the reference starts at element 0 in steps of 1 and may follow the
        // evaluation index.
        return {0, 1, false};
    case 1:
        return {indices[0], 0, true};
    case 2: {
        const std::uint64_t i0 = indices[0];
        const std::uint64_t i1 = indices[1];
        // [3:7] gives stride 1. [3:4] spans a distance of 1, so it counts as a single element with
        // stride 0. [5:5] also gets stride 0 but is not marked single, so the evaluation index may
        // still be added to it.
        return {i0, i1 > i0 + 1 ? 1u : 0u, i1 - i0 == 1};
    }
    default: {
        const std::uint64_t i0 = indices[0];
        const std::uint64_t stride = indices[2];
        // The stride is tested first because [i:j:0] would divide by zero. Integer division
        // decides the rest: [2:6:4] gives 4 / 4 = 1 and is single, [2:10:4] gives 8 / 4 = 2 and is
        // not. Indices after the third are ignored.
        return {i0, stride, stride != 0 && (indices[1] - i0) / stride == 1};
    }
    }
}

} // namespace

Evaluator::Evaluator(const BuiltinRegistry* registry) : registry_(registry)
{
    // Checked once here because the lookups dereference the registry without testing it.
    if (registry_ == nullptr)
        throw std::invalid_argument("Evaluator needs a built-in registry");
}

double Evaluator::evaluate(const std::string& text, std::uint64_t evaluationIndex)
{
    const ParseResult parsed = parse(text);
    if (!parsed.success)
        return kNaN;
    // The text is parsed anew on each call; a caller that needs one formula at many indices can
    // parse once and use the other overload.
    return evaluate(parsed.formula, evaluationIndex);
}

double Evaluator::evaluate(const ast::Expression& formula, std::uint64_t evaluationIndex)
{
    // Drops whatever an earlier evaluation left behind when it failed or threw halfway.
    valueStack_.clear();
    evaluationIndex_ = evaluationIndex;
    if (!evaluateExpression(formula))
        return kNaN;
    const double result = pop();
    // One comparison rejects both infinities and NaN, since comparing with NaN is false.
    // Intermediate values are not filtered: 1/0 is infinity, and 1/0 > 5 yields 1.
    return std::fabs(result) <= std::numeric_limits<double>::max() ? result : kNaN;
}

// Needs a non-empty stack; callers pop just what successful helper calls have pushed.
double Evaluator::pop()
{
    const double value = valueStack_.back();
    valueStack_.pop_back();
    return value;
}

bool Evaluator::evaluateExpression(const ast::Expression& expression)
{
    // No short-circuit: every operand is evaluated, and a failing one fails the whole.
    if (!evaluateOperand(expression.first))
        return false;
    // Operations fold from the left onto the running value: 10 - 3 - 2 becomes 7, then 5.
    // Precedence is already settled by the nesting of the tree.
    for (const ast::Operation& operation : expression.rest) {
        if (!evaluateOperand(operation.operand) || !applyBinary(operation.op))
            return false;
    }
    return true;
}

bool Evaluator::applyBinary(ast::Optoken op)
{
    using ast::Optoken;
    // The right operand was pushed last, so it comes off first; in the other order 5 - 3 would
    // give -2.
    const double right = pop();
    const double left = pop();
    double result;
    switch (op) {
    case Optoken::Plus: result = left + right; break;
    case Optoken::Minus: result = left - right; break;
    case Optoken::Multiply: result = left * right; break;
    case Optoken::Divide: result = left / right; break;
    case Optoken::Equal: result = truth(left == right); break;
    case Optoken::NotEqual: result = truth(!(left == right)); break;
    case Optoken::Less: result = truth(left < right); break;
    case Optoken::LessEqual: result = truth(left <= right); break;
    case Optoken::Greater: result = truth(left > right); break;
    case Optoken::GreaterEqual: result = truth(left >= right); break;
    case Optoken::And: result = truth(isTrue(left) && isTrue(right)); break;
    case Optoken::Or: result = truth(isTrue(left) || isTrue(right)); break;
    // fmin and fmax ignore a NaN operand when the other one is a number: fmin(NaN, 3) is 3.
    case Optoken::Min: result = std::fmin(left, right); break;
    case Optoken::Max: result = std::fmax(left, right); break;
    default: return false; // prefix-only tokens and unknown values
    }
    valueStack_.push_back(result);
    return true;
}

bool Evaluator::evaluateOperand(const ast::Operand& operand)
{
    using ast::OperandKind;
    switch (operand.kind()) {
    case OperandKind::Nil:
        // An empty operand is a value, not a failure, so the rest of the formula is still computed
        // with it.
        valueStack_.push_back(kNaN);
        return true;
    case OperandKind::Number:
        valueStack_.push_back(operand.get<double>());
        return true;
    case OperandKind::ChannelName:
        return evaluateChannel(operand.get<ast::ChannelName>());
    case OperandKind::Symbol:
        return evaluateSymbol(operand.get<ast::Symbol>());
    case OperandKind::MeasurementHeader:
        return evaluateMeasurementHeader(operand.get<ast::MeasurementHeader>());
    case OperandKind::VectorConstant:
        return evaluateVector(operand.get<ast::VectorConstant>());
    case OperandKind::Unary:
        return evaluateUnary(operand.get<ast::Unary>());
    case OperandKind::FunctionCall:
        return evaluateCall(operand.get<ast::FunctionCall>());
    case OperandKind::IfExpression:
        return evaluateConditional(operand.get<ast::IfExpression>());
    case OperandKind::Expression:
        return evaluateExpression(operand.get<ast::Expression>());
    }
    return false;
}

bool Evaluator::evaluateSymbol(const ast::Symbol& symbol)
{
    const std::string name = uni::toUtf8(symbol.name);
    // Constants are asked first, so a constant hides a variable of the same name.
    if (registry_->isConstant(name)) {
        valueStack_.push_back(registry_->constantValue(name));
        return true;
    }
    if (registry_->isVariable(name)) {
        // No sample clock here: the default time base.
        valueStack_.push_back(registry_->variableFunction(name)(TimeBase {}));
        return true;
    }
    return false;
}

bool Evaluator::evaluateMeasurementHeader(const ast::MeasurementHeader& header)
{
    const std::string name = uni::toUtf8(header.name);
    if (!registry_->isMeasurementConstant(name))
        return false;
    valueStack_.push_back(registry_->measurementConstantValue(name));
    return true;
}

bool Evaluator::evaluateVector(const ast::VectorConstant& vector)
{
    const std::vector<double>& values = vector.values;
    // A one-element vector acts as a scalar at every evaluation index. Otherwise [4, 5, 6] yields
    // 5 at index 1 and fails at index 3; an empty vector fails at index 0 too, because 0 >= 0.
    if (values.size() == 1) {
        valueStack_.push_back(values.front());
        return true;
    }
    if (evaluationIndex_ >= values.size())
        return false;
    valueStack_.push_back(values[evaluationIndex_]);
    return true;
}

bool Evaluator::evaluateUnary(const ast::Unary& unary)
{
    using ast::Optoken;
    if (!evaluateOperand(unary.operand))
        return false;
    // The operand is rewritten in place; the reference stays valid because nothing is pushed while
    // it is held.
    double& x = valueStack_.back();
    switch (unary.op) {
    case Optoken::Positive: break;
    case Optoken::Negative: x = -x; break;
    case Optoken::Not: x = truth(x == 0.0); break;
    case Optoken::Abs: x = std::fabs(x); break;
    case Optoken::Sqrt: x = std::sqrt(x); break;
    default: return false;
    }
    return true;
}

bool Evaluator::evaluateConditional(const ast::IfExpression& conditional)
{
    if (!evaluateExpression(conditional.condition))
        return false;
    // The condition is popped before a branch pushes its own value, which keeps the net result at
    // one value. The branch not chosen is not evaluated, so an unknown name in it does no harm.
    return evaluateExpression(pop() == 1.0 ? conditional.thenBranch : conditional.elseBranch);
}

bool Evaluator::evaluateCall(const ast::FunctionCall& call)
{
    const std::string name = uni::toUtf8(call.name);
    const std::vector<ast::Expression>& arguments = call.arguments;
    // Accumulation functions come first because they accept any number of arguments from one up. A
    // single argument is returned as it is; f(a, b, c) is combine(combine(a, b), c), with the
    // running value kept in one stack slot.
    if (registry_->isAccumulationFunction(name)) {
        if (arguments.empty() || !evaluateExpression(arguments.front()))
            return false;
        const AccumulationFunction combine = registry_->accumulationFunction(name);
        for (std::size_t k = 1; k < arguments.size(); ++k) {
            if (!evaluateExpression(arguments[k]))
                return false;
            const double next = pop();
            valueStack_.back() = combine(valueStack_.back(), next);
        }
        return true;
    }
    // Stateful built-ins need a sample stream and a state per call site: not run here.
    if (registry_->isStatefulFunction(name))
        return false;
    // Arguments are evaluated before the function is looked up, so a failing argument gives NaN
    // even where the lookup below would throw for the name.
    for (const ast::Expression& argument : arguments) {
        if (!evaluateExpression(argument))
            return false;
    }
    switch (arguments.size()) {
    case 1: {
        const UnaryFunction f = registry_->unaryFunction(name);
        double& x = valueStack_.back();
        x = f(x);
        return true;
    }
    case 2: {
        const BinaryFunction f = registry_->binaryFunction(name);
        const double b = pop();
        double& a = valueStack_.back();
        a = f(a, b);
        return true;
    }
    case 3: {
        const TernaryFunction f = registry_->ternaryFunction(name);
        // Arguments were pushed in order, so they come off last to first, and the slot of the
        // first one receives the result.
        const double c = pop();
        const double b = pop();
        double& a = valueStack_.back();
        a = f(a, b, c);
        return true;
    }
    default:
        return false;
    }
}

bool Evaluator::evaluateChannel(const ast::ChannelName& channel)
{
    if (variableProvider_ == nullptr)
        return false;
    const ChannelSelection selection = selectionOf(channel.indices);
    const std::string name = uni::toUtf8(channel.name);
    double value;
    try {
        VariableIndex found = variableProvider_->variableIndex(name, selection.firstIndex, selection.stride);
        // The stride has already gone to the provider, so the plain evaluation index is added:
        // position 100 at evaluation index 3 becomes 103.
        if (found.offsetByEvaluationIndex && !selection.singleElement)
            found.index += evaluationIndex_;
        value = variableProvider_->variableValues()[found.index];
    } catch (...) {
        // A provider that cannot answer fails the reference, not the caller.
        return false;
    }
    valueStack_.push_back(value);
    return true;
}

} // namespace math_expr
