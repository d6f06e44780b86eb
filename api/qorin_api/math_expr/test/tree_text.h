#pragma once

#include "qorin_api/math_expr/ast.h"

#include <string>

namespace math_expr_test {

// Compact text of a tree for table tests: an Expression without operations shows as its
// first operand, one with operations as "(a + b - c)"; prefix operators as "(-x)" and
// "(not x)"; a conditional as "(c ? t : e)"; calls as "f(a, b)"; channel names as
// 'name'[i:j]; measurement headers as ${name}; vectors as [1, 2]; symbols as their name.
std::string treeText(const math_expr::ast::Operand& operand);
std::string treeText(const math_expr::ast::Expression& expression);

// Checks the level structure the grammar builds: the or, and, equality, relational and
// additive levels hold Expressions of the next level as operands; the multiplicative level
// holds prefix-level operands, a parenthesised one being a whole expression again. Returns
// an empty text when it holds, else what is wrong.
std::string levelStructureError(const math_expr::ast::Expression& formula);

} // namespace math_expr_test
