#pragma once

namespace math_expr::parser {

// Reads a decimal number literal at first: optional sign, digits with an optional dot
// (".5" and "5." count), optional exponent; no NaN or infinity words. An "e" without
// exponent digits is left unread. On success first moves past the literal; a literal
// that does not match, or whose value cannot be represented, leaves first unchanged.
bool readNumberLiteral(const char32_t*& first, const char32_t* last, double& value);

} // namespace math_expr::parser
