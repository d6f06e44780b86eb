#pragma once

#include "qorin_api/math_expr/ast.h"

#include <string>

namespace math_expr {

struct ParseResult {
    bool success = false;
    // On failure the text read before the failure point (UTF-8); empty on success.
    std::string consumedText;
    // The parsed tree on success; the empty tree (Nil, no operations) on failure.
    ast::Formula formula;
};

// Parses one formula from UTF-8 text. Succeeds only when the whole text is read (white space
// around the formula is allowed); an empty text, or one of white space only, gives the empty
// tree. Malformed UTF-8 fails with the whole characters before the malformed bytes as
// consumedText. Throws only when memory runs out.
ParseResult parse(const std::string& utf8Text);

} // namespace math_expr
