/*
 * Splits an expression into a flat list of tokens in one pass from left to right. The loop skips
 * blanks, scans one token and appends it before scanning the next, because the last token appended
 * decides whether "*" multiplies and whether a name is an operator. The tokens hold views into the
 * caller's text, not copies, so that text must outlive them.
 */
#include "qorin_api/top_level_api/src/xpath_tokens.h"

namespace xpath_tokens {

bool isNameStart(char c)
{
    // Bytes from 0x80 up count as name characters, which keeps UTF-8 names whole without decoding
    // them; the cast is needed where char is signed.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c) || c == '-' || c == '.';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNodeTypeName(std::string_view name)
{
    return name == "node" || name == "text" || name == "comment" || name == "processing-instruction";
}

// Whether the token before lets the next "*" be a name test and the next name be no operator.
bool expectsOperand(const std::vector<XPathLexeme>& tokens)
{
    if (tokens.empty())
        return true;
    switch (tokens.back().kind) {
    case XPathToken::literal:
    case XPathToken::number:
    case XPathToken::name:
    case XPathToken::star:
    case XPathToken::variable:
    case XPathToken::dot:
    case XPathToken::dotDot:
    case XPathToken::closeParen:
    case XPathToken::closeBracket:
        return false;
    default:
        return true;
    }
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    std::vector<XPathLexeme> tokens()
    {
        while (true) {
            while (at_ < text_.size() && isBlank(text_[at_]))
                ++at_;
            if (at_ >= text_.size()) {
                tokens_.push_back({XPathToken::end, {}});
                // Moves the list out, so a Lexer serves one call only.
                return std::move(tokens_);
            }
            const XPathLexeme next = scan();
            tokens_.push_back(next);
            // The invalid token stays as the last of the list, with no `end` after it.
            if (next.kind == XPathToken::invalid)
                return std::move(tokens_);
        }
    }

private:
    // Gives a zero byte past the end, so lookahead needs no bounds check of its own.
    char peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    XPathLexeme take(XPathToken kind, size_t length)
    {
        const std::string_view text = text_.substr(at_, length);
        at_ += length;
        return {kind, text};
    }

    XPathLexeme scan()
    {
        const char c = text_[at_];
        if (c == '"' || c == '\'') {
            const size_t close = text_.find(c, at_ + 1);
            if (close == std::string_view::npos)
                return take(XPathToken::invalid, text_.size() - at_);
            // The view leaves out the quotes. There are no escapes: the first quote of the opening
            // kind ends the literal, so "it's" in double quotes is one token.
            const XPathLexeme literal {XPathToken::literal, text_.substr(at_ + 1, close - at_ - 1)};
            at_ = close + 1;
            return literal;
        }
        // Tested before the switch so that ".5" is a number while "." and ".." reach the dot
        // cases. "1.5", "1." and ".5" are each one number; an exponent is not read, so "1e5" gives
        // the number 1 and then an invalid name.
        if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            size_t end = at_;
            while (end < text_.size() && isDigit(text_[end]))
                ++end;
            if (end < text_.size() && text_[end] == '.')
                for (++end; end < text_.size() && isDigit(text_[end]);)
                    ++end;
            return take(XPathToken::number, end - at_);
        }
        if (c == '$') {
            // The "$" is left out of the token's text, and the name must follow it directly: "$ x"
            // is invalid.
            ++at_;
            const XPathLexeme name = scanQualifiedName();
            return {name.kind == XPathToken::name ? XPathToken::variable : XPathToken::invalid, name.text};
        }
        if (isNameStart(c))
            return scanName();
        // For "* * *" this gives star, multiply, star: at the start an operand is expected, after
        // a star it is not, and after the multiply it is again.
        const bool operand = expectsOperand(tokens_);
        switch (c) {
        case '/':
            return peek(1) == '/' ? take(XPathToken::doubleSlash, 2) : take(XPathToken::slash, 1);
        case '.':
            return peek(1) == '.' ? take(XPathToken::dotDot, 2) : take(XPathToken::dot, 1);
        case '*':
            return take(operand ? XPathToken::star : XPathToken::multiply, 1);
        case '@': return take(XPathToken::at, 1);
        case '|': return take(XPathToken::pipe, 1);
        case '+': return take(XPathToken::plus, 1);
        case '-': return take(XPathToken::minus, 1);
        case '=': return take(XPathToken::equal, 1);
        case '(': return take(XPathToken::openParen, 1);
        case ')': return take(XPathToken::closeParen, 1);
        case '[': return take(XPathToken::openBracket, 1);
        case ']': return take(XPathToken::closeBracket, 1);
        case ',': return take(XPathToken::comma, 1);
        case '!':
            return peek(1) == '=' ? take(XPathToken::notEqual, 2) : take(XPathToken::invalid, 1);
        case '<':
            return peek(1) == '=' ? take(XPathToken::lessEqual, 2) : take(XPathToken::less, 1);
        case '>':
            return peek(1) == '=' ? take(XPathToken::greaterEqual, 2) : take(XPathToken::greater, 1);
        default:
            return take(XPathToken::invalid, 1);
        }
    }

    // "name", "prefix:name" or "prefix:*"; the colon of "::" ends the name.
    XPathLexeme scanQualifiedName()
    {
        const size_t start = at_;
        // Reached only after a "$", since scanName() is called at a name's first character.
        if (at_ >= text_.size() || !isNameStart(text_[at_]))
            return take(XPathToken::invalid, 0);
        while (at_ < text_.size() && isNameChar(text_[at_]))
            ++at_;
        // "a:b" is read as one name, while "child::x" stops after "child" because a second colon
        // follows. In "a:1" the colon is left unread and becomes an invalid token next.
        if (peek() == ':' && peek(1) != ':') {
            if (peek(1) == '*') {
                at_ += 2;
            } else if (isNameStart(peek(1))) {
                ++at_;
                while (at_ < text_.size() && isNameChar(text_[at_]))
                    ++at_;
            }
        }
        return {XPathToken::name, text_.substr(start, at_ - start)};
    }

    XPathLexeme scanName()
    {
        const bool operand = expectsOperand(tokens_);
        const XPathLexeme name = scanQualifiedName();
        // After an operand a name can only be an operator, so "div div div" is name, divide, name.
        // This comes before the test for "(", or "a and (b)" would read as a call of and(). The
        // whole name is compared: "a and-b" is invalid, since "-" continues a name.
        if (!operand) {
            static constexpr std::pair<std::string_view, XPathToken> operators[] = {
                {"and", XPathToken::andOperator},
                {"or", XPathToken::orOperator},
                {"div", XPathToken::divide},
                {"mod", XPathToken::modulo}};
            for (const auto& [word, kind] : operators)
                if (name.text == word)
                    return {kind, name.text};
            return {XPathToken::invalid, name.text};
        }
        // Looks past blanks without moving at_, as "count (x)" and "child :: x" are allowed; at_
        // moves only when "::" or "(" is found.
        size_t next = at_;
        while (next < text_.size() && isBlank(text_[next]))
            ++next;
        if (text_.substr(next, 2) == "::") {
            at_ = next + 2;
            return {XPathToken::axis, name.text};
        }
        if (next < text_.size() && text_[next] == '(') {
            // The "(" is consumed with the name and gets no token of its own, so code that matches
            // parentheses must count a function or nodeType token as an opening one.
            at_ = next + 1;
            return {isNodeTypeName(name.text) ? XPathToken::nodeType : XPathToken::function, name.text};
        }
        return name;
    }

    std::string_view text_;
    // The first byte not yet read.
    size_t at_ = 0;
    std::vector<XPathLexeme> tokens_;
};

} // namespace xpath_tokens

std::vector<XPathLexeme> xpathTokens(std::string_view expression)
{
    return xpath_tokens::Lexer(expression).tokens();
}

bool startsXPathStep(XPathToken kind)
{
    switch (kind) {
    case XPathToken::name:
    case XPathToken::star:
    case XPathToken::axis:
    case XPathToken::at:
    case XPathToken::dot:
    case XPathToken::dotDot:
    case XPathToken::nodeType: return true;
    default: return false;
    }
}
