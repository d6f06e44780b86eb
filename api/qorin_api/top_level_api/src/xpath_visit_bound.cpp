#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    for (const std::string_view candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// Axes along which one step may reach beyond its context node's children and attributes.
bool isFarAxis(std::string_view axis)
{
    static constexpr std::array<std::string_view, 9> far = {
        "ancestor",  "ancestor-or-self",  "descendant", "descendant-or-self", "following",
        "following-sibling", "parent", "preceding", "preceding-sibling"};
    return isOneOf(axis, far);
}

bool isOperatorName(std::string_view name)
{
    return name == "and" || name == "or" || name == "div" || name == "mod";
}

// Names that, before "(", test a node's type instead of calling a function.
bool isNodeTypeTest(std::string_view name)
{
    static constexpr std::array<std::string_view, 4> tests = {"node", "text", "comment", "processing-instruction"};
    return isOneOf(name, tests);
}

// Functions that take the string values of their arguments (of the context node without any).
bool takesStringValues(std::string_view function)
{
    static constexpr std::array<std::string_view, 13> functions = {
        "string",    "concat",      "starts-with", "contains",        "substring-before", "substring-after", "substring",
        "string-length", "normalize-space", "translate", "number", "sum", "id"};
    return isOneOf(function, functions);
}

// What one operand of a comparison is, as far as its tokens tell: a literal or a number, the
// scalar result of a function, or (any path piece in it) a node set.
enum class Operand { none, scalar, nodes };

// One level of nesting: the whole expression, a parenthesis or a predicate.
struct Level {
    Operand operand = Operand::none;
    bool far = false;       // a path in the current operand may reach any node
    bool farInside = false; // ... in any operand of the level
    std::optional<std::pair<Operand, bool>> comparison; // its left operand, awaiting the right one
    bool function = false;
    bool stringFunction = false;
    bool empty = true;      // no token since the level opened
    size_t nodeArguments = 0; // operands that were node sets
};

// Scans the expression's tokens. `operandExpected` follows XPath's lexical rule: after an
// operator, "(", "[", ",", "@", "::" or "/" (or at the start) a "*" is a name test, a name is
// not an operator, and a "/" starts an absolute path.
class Scanner {
public:
    Scanner(std::string_view text, const XPathDocumentSize& document) : text_(text), document_(document)
    {
        levels_.emplace_back();
    }

    size_t cost()
    {
        total_ = document_.nodes;
        while (at_ < text_.size())
            scanToken();
        while (levels_.size() > 1)
            close();
        finishComparison(levels_.back());
        return total_;
    }

private:
    Level& level() { return levels_.back(); }

    void charge(size_t amount) { total_ = saturatingAdd(total_, amount); }

    size_t power(int exponent) const
    {
        size_t result = 1;
        for (int k = 0; k < exponent && result != kSaturated; ++k)
            result = saturatingMultiply(result, document_.nodes);
        return result;
    }

    // How often work at the current predicate depth is done: a path that may reach anything is
    // evaluated anew for every context, work beside the context once over all of them.
    size_t repeats(bool far) const { return far ? power(depth_) : power(depth_ > 0 ? depth_ - 1 : 0); }

    // A path that may reach any node: one more pass over the nodes for each evaluation.
    void farPath()
    {
        charge(saturatingMultiply(document_.nodes, power(depth_)));
        level().far = true;
        level().farInside = true;
    }

    void pathPiece() { level().operand = Operand::nodes; }

    void scalar()
    {
        if (level().operand == Operand::none)
            level().operand = Operand::scalar;
    }

    void finishComparison(Level& at)
    {
        if (!at.comparison)
            return;
        const auto [left, leftFar] = *at.comparison;
        at.comparison.reset();
        const bool far = leftFar || at.far;
        if (left == Operand::nodes && at.operand == Operand::nodes)
            charge(saturatingMultiply(saturatingMultiply(document_.nodes, document_.stringValues), repeats(far)));
        else if (left == Operand::nodes || at.operand == Operand::nodes)
            charge(saturatingMultiply(document_.stringValues, repeats(far)));
        at.operand = Operand::scalar; // a truth value
    }

    // An operand ends at "and", "or" and ",": what it compared is charged, and a function takes
    // the string values of a node-set argument.
    void endOperand()
    {
        Level& at = level();
        finishComparison(at);
        if (at.operand == Operand::nodes)
            ++at.nodeArguments;
        at.operand = Operand::none;
        at.far = false;
    }

    void comparisonOperator()
    {
        Level& at = level();
        // a = b = c compares the first comparison's truth value with c.
        const bool chained = at.comparison.has_value();
        finishComparison(at);
        at.comparison = std::pair {chained ? Operand::scalar : at.operand, at.far};
        at.operand = Operand::none;
        at.far = false;
        operandExpected_ = true;
    }

    void open(bool predicate, std::string_view function)
    {
        if (predicate)
            ++depth_;
        level().empty = false;
        Level inner;
        inner.function = !function.empty();
        inner.stringFunction = inner.function && takesStringValues(function);
        predicates_.push_back(predicate);
        levels_.push_back(inner);
        operandExpected_ = true;
    }

    void close()
    {
        endOperand();
        const Level inner = levels_.back();
        levels_.pop_back();
        const bool predicate = predicates_.back();
        predicates_.pop_back();
        if (predicate)
            --depth_;
        if (inner.stringFunction) {
            // Without arguments the function takes the context node's string value.
            const size_t arguments = inner.empty ? 1 : inner.nodeArguments;
            const size_t values = saturatingMultiply(arguments, document_.stringValues);
            charge(saturatingMultiply(values, repeats(inner.farInside)));
        }
        Level& outer = level();
        outer.far = outer.far || inner.farInside;
        outer.farInside = outer.farInside || inner.farInside;
        if (predicate)
            pathPiece();
        else if (inner.function)
            scalar();
        else if (inner.nodeArguments > 0)
            pathPiece(); // (a | b), a grouped node set
        else
            scalar();
        operandExpected_ = false;
    }

    char peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    void scanToken()
    {
        const char c = text_[at_];
        if (isBlank(c)) {
            ++at_;
            return;
        }
        if (c != ')')
            level().empty = false;
        if (c == '"' || c == '\'') {
            const size_t end = text_.find(c, at_ + 1);
            at_ = end == std::string_view::npos ? text_.size() : end + 1;
            operandExpected_ = false;
            scalar();
            return;
        }
        if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            while (at_ < text_.size() && (isDigit(text_[at_]) || text_[at_] == '.'))
                ++at_;
            operandExpected_ = false;
            scalar();
            return;
        }
        if (c == '/') {
            const bool descendants = peek(1) == '/';
            const bool absolute = operandExpected_;
            at_ += descendants ? 2 : 1;
            operandExpected_ = true;
            pathPiece();
            if (descendants || absolute)
                farPath();
            return;
        }
        if (c == '.') {
            const bool parent = peek(1) == '.';
            at_ += parent ? 2 : 1;
            operandExpected_ = false;
            pathPiece();
            if (parent)
                farPath();
            return;
        }
        if (isNameStart(c)) {
            scanName();
            return;
        }
        ++at_;
        switch (c) {
        case '[':
            open(true, {});
            break;
        case ']':
            if (levels_.size() > 1 && predicates_.back())
                close();
            operandExpected_ = false;
            break;
        case '(':
            open(false, {});
            break;
        case ')':
            if (levels_.size() > 1 && !predicates_.back())
                close();
            operandExpected_ = false;
            break;
        case ',':
            endOperand();
            operandExpected_ = true;
            break;
        case '*':
            if (operandExpected_)
                pathPiece();
            operandExpected_ = !operandExpected_;
            break;
        case '=':
            comparisonOperator();
            break;
        case '!':
        case '<':
        case '>':
            if (peek() == '=')
                ++at_;
            comparisonOperator();
            break;
        case '@':
            pathPiece();
            operandExpected_ = true;
            break;
        case '|': case '+': case '-':
            operandExpected_ = true;
            break;
        default: // "$", ":" and anything the compiler refuses
            operandExpected_ = false;
            break;
        }
    }

    void scanName()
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
            pathPiece();
            if (isFarAxis(name))
                farPath();
            return;
        }
        if (!operandExpected_ && isOperatorName(name)) {
            if (name == "and" || name == "or")
                endOperand();
            operandExpected_ = true;
            return;
        }
        if (next < text_.size() && text_[next] == '(' && !isNodeTypeTest(name)) {
            at_ = next + 1;
            open(false, name);
            return;
        }
        operandExpected_ = false;
        pathPiece();
    }

    std::string_view text_;
    XPathDocumentSize document_;
    size_t at_ = 0;
    int depth_ = 0;
    bool operandExpected_ = true;
    size_t total_ = 0;
    std::vector<Level> levels_;
    std::vector<bool> predicates_;
};

} // namespace xpath_visit_bound

size_t xpathEvaluationCost(std::string_view expression, const XPathDocumentSize& document)
{
    return xpath_visit_bound::Scanner(expression, document).cost();
}

XPathDocumentSize xpathDocumentSize(const pugi::xml_node& node)
{
    using xpath_visit_bound::saturatingAdd;
    using xpath_visit_bound::saturatingMultiply;
    const pugi::xml_node root = node.root();
    XPathDocumentSize size;
    // A node and its bytes belong to the string value of each element around it as well.
    size_t elementsAround = 0;
    for (pugi::xml_node current = root; current;) {
        ++size.nodes;
        const size_t bytes = std::strlen(current.value());
        size.stringValues = saturatingAdd(size.stringValues, saturatingMultiply(elementsAround + 1, bytes + 1));
        for (pugi::xml_attribute attribute = current.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            ++size.nodes;
            size.stringValues = saturatingAdd(size.stringValues, std::strlen(attribute.value()) + 1);
        }
        if (pugi::xml_node child = current.first_child()) {
            elementsAround += current.type() == pugi::node_element ? 1 : 0;
            current = child;
            continue;
        }
        // Up past every subtree that ends here, leaving its elements behind.
        while (current && current != root && !current.next_sibling()) {
            current = current.parent();
            elementsAround -= current.type() == pugi::node_element ? 1 : 0;
        }
        current = current && current != root ? current.next_sibling() : pugi::xml_node();
    }
    return size;
}
