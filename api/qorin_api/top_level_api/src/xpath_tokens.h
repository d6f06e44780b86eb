#pragma once

#include <string_view>
#include <vector>

// The tokens of an XPath 1.0 expression, read by the language's lexical rules: after an
// operator, "(", "[", ",", "@", "::" or at the start, "*" is a name test and a name is no
// operator name; a name before "(" calls a function or tests a node type, one before "::" is
// an axis. Blanks between tokens are dropped.
enum class XPathToken {
    literal,
    number,
    name, // a name test: "name", "prefix:name" or "prefix:*"
    star, // the name test "*"
    variable,
    axis,
    function,
    nodeType,
    at,
    dot,
    dotDot,
    slash,
    doubleSlash,
    pipe,
    plus,
    minus,
    multiply,
    divide,
    modulo,
    andOperator,
    orOperator,
    equal,
    notEqual,
    less,
    lessEqual,
    greater,
    greaterEqual,
    openParen,
    closeParen,
    openBracket,
    closeBracket,
    comma,
    invalid, // anything the language has no token for, an unterminated literal among them
    end,
};

struct XPathLexeme {
    XPathToken kind;
    std::string_view text; // the name of a name, axis, function or node type; a literal's content
};

// Ends with one `end`; stops at the first `invalid`.
std::vector<XPathLexeme> xpathTokens(std::string_view expression);

// Whether a location step starts with the token: a name test, an axis, "@", "." or "..".
bool startsXPathStep(XPathToken kind);
