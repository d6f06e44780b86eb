#include "tree_text.h"

#include "uni/utf8.h"

#include <charconv>
#include <initializer_list>
#include <set>
#include <string_view>

namespace math_expr_test {

namespace {

using namespace math_expr::ast;

std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts)
        text.append(part);
    return text;
}

std::string utf8(const std::u32string& text)
{
    return uni::toUtf8(text);
}

std::string number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string tokenText(Optoken op)
{
    switch (op) {
    case Optoken::Plus:
    case Optoken::Positive:
        return "+";
    case Optoken::Minus:
    case Optoken::Negative:
        return "-";
    case Optoken::Multiply:
        return "*";
    case Optoken::Divide:
        return "/";
    case Optoken::Not:
        return "not ";
    case Optoken::Equal:
        return "==";
    case Optoken::NotEqual:
        return "!=";
    case Optoken::Less:
        return "<";
    case Optoken::LessEqual:
        return "<=";
    case Optoken::Greater:
        return ">";
    case Optoken::GreaterEqual:
        return ">=";
    case Optoken::And:
        return "and";
    case Optoken::Or:
        return "or";
    default:
        return concat({"op", std::to_string(static_cast<int>(op))});
    }
}

} // namespace

std::string treeText(const Expression& expression)
{
    if (expression.rest.empty())
        return treeText(expression.first);
    std::string text = concat({"(", treeText(expression.first)});
    for (const Operation& operation : expression.rest)
        text += concat({" ", tokenText(operation.op), " ", treeText(operation.operand)});
    return text += ")";
}

std::string treeText(const Operand& operand)
{
    switch (operand.kind()) {
    case OperandKind::Nil:
        return "<nil>";
    case OperandKind::Number:
        return number(operand.get<double>());
    case OperandKind::ChannelName: {
        const auto& node = operand.get<ChannelName>();
        std::string text = concat({"'", utf8(node.name), "'"});
        for (std::size_t i = 0; i < node.indices.size(); ++i)
            text += concat({i == 0 ? "[" : ":", std::to_string(node.indices[i])});
        return node.indices.empty() ? text : text += "]";
    }
    case OperandKind::Symbol:
        return utf8(operand.get<Symbol>().name);
    case OperandKind::MeasurementHeader:
        return concat({"${", utf8(operand.get<MeasurementHeader>().name), "}"});
    case OperandKind::VectorConstant: {
        std::string text = "[";
        for (const double value : operand.get<VectorConstant>().values)
            text += concat({text.size() > 1 ? ", " : "", number(value)});
        return text += "]";
    }
    case OperandKind::Unary: {
        const auto& node = operand.get<Unary>();
        return concat({"(", tokenText(node.op), treeText(node.operand), ")"});
    }
    case OperandKind::FunctionCall: {
        const auto& node = operand.get<FunctionCall>();
        std::string text = concat({utf8(node.name), "("});
        for (std::size_t i = 0; i < node.arguments.size(); ++i)
            text += concat({i == 0 ? "" : ", ", treeText(node.arguments[i])});
        return text += ")";
    }
    case OperandKind::IfExpression: {
        const auto& node = operand.get<IfExpression>();
        return concat({"(", treeText(node.condition), " ? ", treeText(node.thenBranch), " : ",
                       treeText(node.elseBranch), ")"});
    }
    case OperandKind::Expression:
        return treeText(operand.get<Expression>());
    }
    return "<bad kind>";
}

namespace {

const std::set<Optoken> levelTokens[] = {
    {Optoken::Or},
    {Optoken::And},
    {Optoken::Equal, Optoken::NotEqual},
    {Optoken::Less, Optoken::LessEqual, Optoken::Greater, Optoken::GreaterEqual},
    {Optoken::Plus, Optoken::Minus},
    {Optoken::Multiply, Optoken::Divide},
};
constexpr int multiplicativeLevel = 5;

std::string checkExpression(const Expression& expression, int level);

std::string checkPrefixOperand(const Operand& operand)
{
    switch (operand.kind()) {
    case OperandKind::Nil:
        return "a Nil operand";
    case OperandKind::Expression:
        return checkExpression(operand.get<Expression>(), 0);
    case OperandKind::Unary: {
        const auto& node = operand.get<Unary>();
        if (node.op != Optoken::Positive && node.op != Optoken::Negative &&
            node.op != Optoken::Not)
            return concat({"prefix operator ", tokenText(node.op)});
        return checkPrefixOperand(node.operand);
    }
    case OperandKind::FunctionCall:
        for (const Expression& argument : operand.get<FunctionCall>().arguments) {
            if (auto error = checkExpression(argument, 0); !error.empty())
                return error;
        }
        return {};
    case OperandKind::IfExpression: {
        const auto& node = operand.get<IfExpression>();
        for (const Expression* part : {&node.condition, &node.thenBranch, &node.elseBranch}) {
            if (auto error = checkExpression(*part, 0); !error.empty())
                return error;
        }
        return {};
    }
    default:
        return {};
    }
}

std::string checkLevelOperand(const Operand& operand, int level)
{
    if (level == multiplicativeLevel)
        return checkPrefixOperand(operand);
    if (operand.kind() != OperandKind::Expression)
        return concat({"level ", std::to_string(level), " holds ", treeText(operand),
                       " instead of a nested Expression"});
    return checkExpression(operand.get<Expression>(), level + 1);
}

std::string checkExpression(const Expression& expression, int level)
{
    if (auto error = checkLevelOperand(expression.first, level); !error.empty())
        return error;
    for (const Operation& operation : expression.rest) {
        if (!levelTokens[level].contains(operation.op))
            return concat({"operator ", tokenText(operation.op), " on level ",
                           std::to_string(level)});
        if (auto error = checkLevelOperand(operation.operand, level); !error.empty())
            return error;
    }
    return {};
}

} // namespace

std::string levelStructureError(const Expression& formula)
{
    return checkExpression(formula, 0);
}

} // namespace math_expr_test
