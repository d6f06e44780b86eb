#include "qorin_api/math_expr/parse.h"

#include "qorin_api/math_expr/expression_grammar.h"
#include "uni/utf8.h"

#include <memory>
#include <string_view>

namespace math_expr {

ParseResult parse(const std::string& utf8Text)
{
    ParseResult result;
    // The nodes of the tree keep their positions in this text.
    auto decoded = std::make_shared<std::u32string>();
    std::size_t validBytes = 0;
    if (!uni::decodeUtf8(utf8Text, *decoded, validBytes)) {
        result.consumedText = utf8Text.substr(0, validBytes);
        return result;
    }
    const std::u32string& text = *decoded;

    const TextIterator begin = text.cbegin();
    const TextIterator end = text.cend();
    parser::ErrorHandler errorHandler(begin, end);
    Annotation annotation(std::move(decoded));
    const parser::Skipper skipper;
    const parser::ExpressionGrammar grammar(errorHandler, annotation);

    TextIterator position = begin;
    ast::Formula formula;
    TextIterator failurePoint;
    if (grammar.parse(position, end, formula, skipper)) {
        failurePoint = skipper.skip(position, end);
        if (failurePoint == end) {
            result.success = true;
            result.formula = std::move(formula);
            return result;
        }
    } else if (errorHandler.failed) {
        failurePoint = errorHandler.failurePosition;
    } else if (skipper.skip(position, end) == end) {
        // Nothing but white space: the empty formula. A text that begins with white space and
        // is not read through fails below like any other.
        result.success = true;
        return result;
    } else {
        failurePoint = position;
    }
    result.consumedText = uni::toUtf8(std::u32string_view(text.data(), failurePoint - begin));
    return result;
}

} // namespace math_expr
