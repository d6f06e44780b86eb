#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "qorin_api/top_level_api/src/xml_support.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <limits>

namespace xpath_visit_bound {

constexpr size_t kSaturated = std::numeric_limits<size_t>::max();

size_t saturatingAdd(size_t a, size_t b)
{
    return a > kSaturated - b ? kSaturated : a + b;
}

size_t saturatingMultiply(size_t a, size_t b)
{
    return a != 0 && b > kSaturated / a ? kSaturated : a * b;
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Axes along which one step may reach beyond its context node's children and attributes.
bool isFarAxis(std::string_view axis)
{
    static constexpr std::array<std::string_view, 9> far = {
        "ancestor",  "ancestor-or-self",  "descendant", "descendant-or-self", "following",
        "following-sibling", "parent", "preceding", "preceding-sibling"};
    for (const std::string_view name : far)
        if (axis == name)
            return true;
    return false;
}

bool isOperatorName(std::string_view name)
{
    return name == "and" || name == "or" || name == "div" || name == "mod";
}

// Scans the expression's tokens. `operandExpected` follows XPath's lexical rule: after an
// operator, "(", "[", ",", "@", "::" or "/" (or at the start) a "*" is a name test, a name is
// not an operator, and a "/" starts an absolute path.
class Scanner {
public:
    Scanner(std::string_view text, size_t documentNodes) : text_(text), nodes_(documentNodes) {}

    size_t bound()
    {
        size_t total = nodes_;
        while (at_ < text_.size()) {
            const int predicates = scanToken();
            if (predicates >= 0)
                total = saturatingAdd(total, passes(predicates));
        }
        return total;
    }

private:
    // documentNodes^(predicates + 1).
    size_t passes(int predicates) const
    {
        size_t result = nodes_;
        for (int k = 0; k < predicates && result != kSaturated; ++k)
            result = saturatingMultiply(result, nodes_);
        return result;
    }

    char peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    // One token; the predicate depth of a path that may reach any node, else -1.
    int scanToken()
    {
        const char c = text_[at_];
        if (isBlank(c)) {
            ++at_;
            return -1;
        }
        if (c == '"' || c == '\'') {
            const size_t end = text_.find(c, at_ + 1);
            at_ = end == std::string_view::npos ? text_.size() : end + 1;
            operandExpected_ = false;
            return -1;
        }
        if (c == '/') {
            const bool descendants = peek(1) == '/';
            const bool absolute = operandExpected_;
            at_ += descendants ? 2 : 1;
            operandExpected_ = true;
            return descendants || absolute ? depth_ : -1;
        }
        if (c == '.' && peek(1) == '.') {
            at_ += 2;
            operandExpected_ = false;
            return depth_;
        }
        if (isNameStart(c))
            return scanName();
        ++at_;
        switch (c) {
        case '[': ++depth_; operandExpected_ = true; break;
        case ']': depth_ = depth_ > 0 ? depth_ - 1 : 0; operandExpected_ = false; break;
        case ')': operandExpected_ = false; break;
        case '*': operandExpected_ = !operandExpected_; break;
        case '(': case ',': case '|': case '=': case '!': case '<': case '>': case '+': case '-': case '@':
            operandExpected_ = true;
            break;
        default: // digits, ".", "$", ":" and anything the compiler refuses
            operandExpected_ = false;
            break;
        }
        return -1;
    }

    int scanName()
    {
        const size_t start = at_;
        while (at_ < text_.size() && (isNameChar(text_[at_]) || (text_[at_] == ':' && peek(1) != ':' && isNameStart(peek(1)))))
            ++at_;
        const std::string_view name = text_.substr(start, at_ - start);
        size_t next = at_;
        while (next < text_.size() && isBlank(text_[next]))
            ++next;
        if (text_.substr(next, 2) == "::") {
            at_ = next + 2;
            operandExpected_ = true;
            return isFarAxis(name) ? depth_ : -1;
        }
        operandExpected_ = !operandExpected_ && isOperatorName(name);
        return -1;
    }

    std::string_view text_;
    size_t nodes_;
    size_t at_ = 0;
    int depth_ = 0;
    bool operandExpected_ = true;
};

} // namespace xpath_visit_bound

size_t xpathVisitBound(std::string_view expression, size_t documentNodes)
{
    return xpath_visit_bound::Scanner(expression, documentNodes).bound();
}

size_t xpathDocumentNodes(const pugi::xml_node& node)
{
    const pugi::xml_node root = node.root();
    size_t count = 0;
    for (pugi::xml_node current = root; current;
         current = current.first_child() ? current.first_child() : nextAfterSubtree(current, root)) {
        ++count;
        for (pugi::xml_attribute attribute = current.first_attribute(); attribute; attribute = attribute.next_attribute())
            ++count;
    }
    return count;
}
