#pragma once

#include "qorin_api/math_expr/ast.h"

#include <memory>
#include <string>

namespace math_expr {

// Positions in the decoded formula text.
using TextIterator = std::u32string::const_iterator;

// Gives the nodes that carry position text the formula text in front of them, as a position
// in the formula that they share.
class Annotation {
public:
    explicit Annotation(std::shared_ptr<const std::u32string> formula)
        : formula(std::move(formula)), formulaStart(this->formula->cbegin())
    {
    }

    // where: the operand's first code point, in the formula.
    void operator()(ast::Operand& operand, TextIterator where) const;

    std::shared_ptr<const std::u32string> formula;
    TextIterator formulaStart;
};

namespace parser {

// White space between tokens: the code points with the Unicode White_Space property.
class Skipper {
public:
    static bool isWhiteSpace(char32_t c) noexcept;
    // The first position at or after first that is not white space.
    TextIterator skip(TextIterator first, TextIterator last) const;
};

// Keeps the position of the first hard failure (an expectation that did not hold).
class ErrorHandler {
public:
    ErrorHandler(TextIterator first, TextIterator last)
        : first(first), last(last), failurePosition(last)
    {
    }

    void operator()(TextIterator where)
    {
        if (!failed) {
            failed = true;
            failurePosition = where;
        }
    }

    TextIterator first;
    TextIterator last;
    bool failed = false;
    TextIterator failurePosition;
};

// The formula grammar. Precedence from loosest to tightest: or; and; == !=; < <= > >=;
// + -; * /; prefix + - not; operands. Each two-operand level yields one Expression whose
// operands are Expressions of the next level (the multiplicative level takes the prefix
// level's operands as they are), so the evaluator never reorders anything.
//
// A soft failure (nothing that could begin the construct) leaves the position unchanged and
// lets the caller try something else; once a construct is committed (an operator read, an
// opening quote, bracket, brace or parenthesis read), a missing part is a hard failure: the
// error handler records where, and the whole parse fails.
class ExpressionGrammar {
public:
    // Both must outlive the grammar.
    ExpressionGrammar(ErrorHandler& errorHandler, Annotation& annotation)
        : errorHandler_(errorHandler), annotation_(annotation)
    {
    }

    // Parses one expression from first. True: first stands after the last code point read
    // (trailing white space is not read). False: first is unchanged and expression may hold
    // a part of what was read.
    bool parse(TextIterator& first, TextIterator last, ast::Expression& expression,
               const Skipper& skipper) const;

    // Operands nested deeper than this (parentheses, calls, prefix operators) fail hard:
    // the parser and the tree's own copy and destruction recurse once per level.
    static constexpr int maxNesting = 256;

private:
    ErrorHandler& errorHandler_;
    Annotation& annotation_;
};

} // namespace parser
} // namespace math_expr
