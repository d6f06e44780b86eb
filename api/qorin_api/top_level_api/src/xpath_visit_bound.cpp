#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "qorin_api/top_level_api/src/xpath_tokens.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace xpath_visit_bound {

constexpr size_t kSaturated = std::numeric_limits<size_t>::max();
// Nearly every line here counts with these.
constexpr auto add = &saturatingAdd;
constexpr auto mul = &saturatingMultiply;

// pugixml's evaluator keeps a node set in 16 bytes an entry, grown by half whenever it is full
// (three times that with the copies left behind), and drops duplicates through a table of up
// to three pointers an entry. The node set handed back is copied once more.
constexpr size_t kEntryBytes = 48;
constexpr size_t kDuplicateCheckBytes = 24;
constexpr size_t kResultEntryBytes = 16;
// Visiting a node costs this much on top of the bytes of the name it is tested against; a
// name test compares up to 32 bytes in the time of one visit.
constexpr size_t kVisitWork = 2;
constexpr size_t kNameBytesPerVisit = 32;
// The string values pugixml builds copy what they have so far as they grow (xpathDocumentSize
// counts the bytes): into blocks that malloc maps afresh, a copy moves some 32 bytes in the time
// of a unit of work.
constexpr size_t kCopiedBytesPerWork = 32;
// A string value is held twice while it moves to a larger block.
constexpr size_t kCopiesOfAMovingString = 2;
// A number written as text: pugixml writes every digit, up to 309 before the point.
constexpr size_t kNumberTextBytes = 400;
constexpr size_t kBooleanTextBytes = 5;
// Parentheses, predicates and function arguments within each other: client texts need a few.
constexpr int kMaxNesting = 32;

enum class Type { nodes, string, number, boolean };

// How often an expression is evaluated in one evaluation of the whole, and how often one node
// is the context of those evaluations at most.
struct Family {
    size_t evals = 1;
    size_t mult = 1;
};

// What an expression yields over the evaluations of its family.
struct Value {
    Type type = Type::number;
    Family family;
    size_t each = 0;      // node set: entries of one evaluation
    size_t total = 0;     // ... of all evaluations
    size_t mult = 0;      // ... evaluations whose set one node is in, at most
    bool ordered = false; // ... in document order (or its reverse) as built
    size_t text = 0;      // string: bytes of one evaluation's
    size_t textAll = 0;   // ... of all evaluations
};

enum class Axis {
    ancestor,
    ancestorOrSelf,
    attribute,
    child,
    descendant,
    descendantOrSelf,
    following,
    followingSibling,
    namespaceNodes,
    parent,
    preceding,
    precedingSibling,
    self,
};

bool axisNamed(std::string_view name, Axis& axis)
{
    static constexpr std::pair<std::string_view, Axis> axes[] = {
        {"ancestor", Axis::ancestor},
        {"ancestor-or-self", Axis::ancestorOrSelf},
        {"attribute", Axis::attribute},
        {"child", Axis::child},
        {"descendant", Axis::descendant},
        {"descendant-or-self", Axis::descendantOrSelf},
        {"following", Axis::following},
        {"following-sibling", Axis::followingSibling},
        {"namespace", Axis::namespaceNodes},
        {"parent", Axis::parent},
        {"preceding", Axis::preceding},
        {"preceding-sibling", Axis::precedingSibling},
        {"self", Axis::self}};
    for (const auto& [axisName, value] : axes) {
        if (name == axisName) {
            axis = value;
            return true;
        }
    }
    return false;
}

// What walking an axis costs: the nodes of one context's walk, the contexts whose walks visit
// one node, and the steps up the tree that one context's walk takes besides its visits.
struct Walk {
    size_t perContext;
    size_t contextsPerNode;
    size_t climbs = 0;
};

Walk walkOf(Axis axis, const XPathDocumentSize& document)
{
    const size_t n = document.nodes;
    const size_t depth = document.depth;
    const size_t width = document.width;
    switch (axis) {
    case Axis::attribute:
    case Axis::child:
    case Axis::namespaceNodes: return {width, 1};
    case Axis::self: return {1, 1};
    case Axis::parent: return {1, width};
    case Axis::descendant:
    case Axis::descendantOrSelf: return {n, depth};
    case Axis::ancestor:
    case Axis::ancestorOrSelf: return {depth, n};
    case Axis::followingSibling:
    case Axis::precedingSibling: return {width, width};
    // Up out of the context's subtree first; the walk passes each ancestor once.
    case Axis::following: return {n, n, depth};
    // The same, and at every parent it climbs to, a walk up from the context to learn whether
    // that parent is one of its ancestors.
    case Axis::preceding: return {n, n, add(depth, mul(document.parents, depth))};
    }
    return {n, n};
}

enum class Operators { orLevel, andLevel, equality, relational, additive, multiplicative, none };

Operators levelOf(XPathToken token)
{
    switch (token) {
    case XPathToken::orOperator: return Operators::orLevel;
    case XPathToken::andOperator: return Operators::andLevel;
    case XPathToken::equal:
    case XPathToken::notEqual: return Operators::equality;
    case XPathToken::less:
    case XPathToken::lessEqual:
    case XPathToken::greater:
    case XPathToken::greaterEqual: return Operators::relational;
    case XPathToken::plus:
    case XPathToken::minus: return Operators::additive;
    case XPathToken::multiply:
    case XPathToken::divide:
    case XPathToken::modulo: return Operators::multiplicative;
    default: return Operators::none;
    }
}

bool startsStep(XPathToken token)
{
    switch (token) {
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

// Reads the expression by the grammar of XPath 1.0 and charges what each part costs where it
// is read, for the evaluations it is read in.
class CostParser {
public:
    CostParser(std::string_view text, const XPathDocumentSize& document)
        : tokens_(xpathTokens(text)), document_(document),
          oneStringValue_(add(add(document.nodes, document.textBytes), copyWork(document.documentCopies))),
          stringValues_(add(document.stringValues, copyWork(document.valueCopies))),
          orderStep_(add(add(mul(4, document.depth), document.width), 1))
    {
    }

    XPathCost cost()
    {
        // The document is measured for each evaluation: one walk of its nodes.
        work_ = document_.nodes;
        const Value value = expression({1, 1});
        if (peek().kind != XPathToken::end)
            fail();
        if (value.type == Type::nodes)
            hold(mul(value.each, kResultEntryBytes));
        else if (value.type == Type::string)
            hold(value.text);
        if (failed_)
            return {kSaturated, kSaturated};
        return {work_, bytes_};
    }

private:
    static size_t copyWork(size_t bytes)
    {
        return bytes / kCopiedBytesPerWork + (bytes % kCopiedBytesPerWork != 0 ? 1 : 0);
    }
    void charge(size_t work) { work_ = add(work_, work); }
    void hold(size_t bytes) { bytes_ = add(bytes_, bytes); }
    void fail() { failed_ = true; }

    const XPathLexeme& peek() const
    {
        static const XPathLexeme end {XPathToken::end, {}};
        return failed_ ? end : tokens_[at_];
    }

    XPathLexeme next()
    {
        const XPathLexeme token = peek();
        if (token.kind != XPathToken::end)
            ++at_;
        return token;
    }

    bool accept(XPathToken kind)
    {
        if (peek().kind != kind)
            return false;
        ++at_;
        return true;
    }

    void expect(XPathToken kind)
    {
        if (!accept(kind))
            fail();
    }

    size_t nodes() const { return document_.nodes; }

    // The string values of every entry of a node set, each taken once.
    size_t stringValuesOf(const Value& set) const
    {
        return std::min(mul(set.total, oneStringValue_), mul(set.mult, stringValues_));
    }

    Value expression(const Family& family)
    {
        struct Nesting {
            int& depth;
            explicit Nesting(int& d) : depth(++d) {}
            ~Nesting() { --depth; }
        } nesting(nesting_);
        if (nesting_ > kMaxNesting) {
            fail();
            return {};
        }
        return binary(family, Operators::orLevel);
    }

    Value binary(const Family& family, Operators level)
    {
        if (level == Operators::none)
            return unary(family);
        const auto inner = static_cast<Operators>(static_cast<int>(level) + 1);
        Value left = binary(family, inner);
        while (levelOf(peek().kind) == level) {
            next();
            const Value right = binary(family, inner);
            left = combine(level, left, right, family);
        }
        return left;
    }

    Value combine(Operators level, const Value& left, const Value& right, const Family& family)
    {
        charge(family.evals);
        Value result;
        result.family = family;
        if (level == Operators::equality || level == Operators::relational) {
            compare(left, right, level == Operators::relational);
            result.type = Type::boolean;
        } else if (level == Operators::orLevel || level == Operators::andLevel) {
            result.type = Type::boolean;
        } else {
            numberOf(left);
            numberOf(right);
        }
        return result;
    }

    void compare(const Value& left, const Value& right, bool relational)
    {
        const bool leftNodes = left.type == Type::nodes;
        const bool rightNodes = right.type == Type::nodes;
        if (leftNodes && rightNodes) {
            // Every pair, both string values taken anew for each.
            const size_t leftValues = std::min(mul(left.each, oneStringValue_), stringValues_);
            const size_t rightValues = std::min(mul(right.each, oneStringValue_), stringValues_);
            charge(add(mul(left.total, rightValues), mul(right.total, leftValues)));
            hold(mul(2 * kCopiesOfAMovingString, document_.textBytes));
            return;
        }
        if (leftNodes || rightNodes) {
            const Value& set = leftNodes ? left : right;
            const Value& scalar = leftNodes ? right : left;
            if (scalar.type == Type::boolean)
                return;
            // Every entry's string value, compared (no further than it reaches) or read as a number.
            if (relational || scalar.type == Type::number)
                numberOf(scalar);
            charge(add(mul(2, stringValuesOf(set)), set.total));
            hold(mul(kCopiesOfAMovingString, document_.textBytes));
            return;
        }
        if (left.type == Type::boolean || right.type == Type::boolean)
            return;
        if (relational || left.type == Type::number || right.type == Type::number) {
            numberOf(left);
            numberOf(right);
            return;
        }
        charge(add(left.family.evals, std::min(left.textAll, right.textAll)));
    }

    Value unary(const Family& family)
    {
        size_t minus = 0;
        while (accept(XPathToken::minus))
            ++minus;
        Value value = unionOf(family);
        if (minus > 0) {
            charge(mul(family.evals, minus));
            value = numberOf(value);
        }
        return value;
    }

    Value unionOf(const Family& family)
    {
        Value value = path(family);
        while (accept(XPathToken::pipe)) {
            const Value right = path(family);
            if (value.type != Type::nodes || right.type != Type::nodes)
                fail();
            value = unite(value, right);
        }
        return value;
    }

    // The right set is appended to the left and the duplicates dropped.
    Value unite(const Value& left, const Value& right)
    {
        Value both;
        both.type = Type::nodes;
        both.family = left.family;
        both.each = std::min(nodes(), add(left.each, right.each));
        both.mult = std::min(add(left.mult, right.mult), left.family.evals);
        both.total = std::min(add(left.total, right.total), mul(both.mult, nodes()));
        charge(add(left.family.evals, mul(2, add(left.total, right.total))));
        hold(mul(add(left.each, right.each), kEntryBytes + kDuplicateCheckBytes));
        return both;
    }

    Value path(const Family& family)
    {
        switch (peek().kind) {
        case XPathToken::literal:
        case XPathToken::number:
        case XPathToken::variable:
        case XPathToken::openParen:
        case XPathToken::function: {
            Value value = filtered(family);
            if (peek().kind == XPathToken::slash || peek().kind == XPathToken::doubleSlash) {
                if (value.type != Type::nodes)
                    fail();
                value = continued(value);
            }
            return value;
        }
        case XPathToken::slash:
            next();
            return startsStep(peek().kind) ? continued(step(root(family))) : root(family);
        case XPathToken::doubleSlash:
            next();
            return continued(step(walk(root(family), Axis::descendantOrSelf, 0, nullptr)));
        default:
            break;
        }
        return continued(step(oneNode(family, family.mult)));
    }

    // One node for each evaluation, the same one at most `mult` times.
    static Value oneNode(const Family& family, size_t mult)
    {
        Value value;
        value.type = Type::nodes;
        value.family = family;
        value.each = 1;
        value.total = family.evals;
        value.mult = mult;
        value.ordered = true;
        return value;
    }

    // The document node, the same for every evaluation.
    Value root(const Family& family)
    {
        charge(family.evals);
        return oneNode(family, family.evals);
    }

    Value continued(Value value)
    {
        while (true) {
            if (accept(XPathToken::doubleSlash))
                value = walk(value, Axis::descendantOrSelf, 0, nullptr);
            else if (!accept(XPathToken::slash))
                return value;
            value = step(value);
        }
    }

    Value step(const Value& input)
    {
        if (accept(XPathToken::dot))
            return walk(input, Axis::self, 0, nullptr);
        if (accept(XPathToken::dotDot))
            return walk(input, Axis::parent, 0, nullptr);
        Axis axis = Axis::child;
        if (accept(XPathToken::at)) {
            axis = Axis::attribute;
        } else if (peek().kind == XPathToken::axis) {
            if (!axisNamed(next().text, axis))
                fail();
        }
        const size_t testBytes = nodeTest();
        Family predicates;
        const Value selected = walk(input, axis, testBytes, &predicates);
        while (peek().kind == XPathToken::openBracket)
            predicate(predicates);
        return selected;
    }

    // The bytes of the name the nodes are tested against.
    size_t nodeTest()
    {
        const XPathLexeme test = next();
        if (test.kind == XPathToken::name || test.kind == XPathToken::star)
            return test.text.size();
        if (test.kind != XPathToken::nodeType) {
            fail();
            return 0;
        }
        size_t bytes = 0;
        if (test.text == "processing-instruction" && peek().kind == XPathToken::literal)
            bytes = next().text.size();
        expect(XPathToken::closeParen);
        return bytes;
    }

    // Every context's axis walked and its nodes tested, pushed and rid of duplicates; the
    // nodes that pass the test are the contexts of the step's predicates.
    Value walk(const Value& input, Axis axis, size_t testBytes, Family* predicates)
    {
        const Walk walked = walkOf(axis, document_);
        const size_t reach = mul(input.mult, walked.contextsPerNode);
        const size_t visits = std::min(mul(input.total, walked.perContext), mul(reach, nodes()));
        charge(add(input.total, mul(visits, kVisitWork + testBytes / kNameBytesPerVisit)));
        charge(mul(input.total, walked.climbs));
        const size_t eachBefore = std::min(mul(input.each, walked.perContext), mul(walked.contextsPerNode, nodes()));
        // Only these axes give each node once from any set of contexts without a check.
        const bool distinct = axis == Axis::child || axis == Axis::attribute || axis == Axis::self;
        hold(mul(eachBefore, distinct ? kEntryBytes : kEntryBytes + kDuplicateCheckBytes));
        if (predicates != nullptr)
            *predicates = {visits, std::min(reach, visits)};
        Value output;
        output.type = Type::nodes;
        output.family = input.family;
        output.each = std::min(nodes(), eachBefore);
        output.mult = std::min(reach, input.family.evals);
        output.total = std::min(visits, mul(output.mult, nodes()));
        output.ordered = input.each <= 1 || (axis == Axis::self && input.ordered);
        return output;
    }

    void predicate(const Family& family)
    {
        expect(XPathToken::openBracket);
        expression(family);
        expect(XPathToken::closeBracket);
        charge(family.evals);
    }

    Value filtered(const Family& family)
    {
        Value value = primary(family);
        while (peek().kind == XPathToken::openBracket) {
            if (value.type != Type::nodes) {
                fail();
                break;
            }
            // Put in document order first: a quicksort, whose comparisons walk up the tree.
            if (!value.ordered)
                charge(mul(mul(value.each, value.total), orderStep_));
            value.ordered = true;
            predicate({value.total, value.mult});
        }
        return value;
    }

    Value primary(const Family& family)
    {
        const XPathLexeme token = next();
        charge(family.evals);
        Value value;
        value.family = family;
        switch (token.kind) {
        case XPathToken::literal:
            value.type = Type::string;
            value.text = token.text.size();
            value.textAll = mul(family.evals, value.text);
            return value;
        case XPathToken::number:
            return value;
        case XPathToken::variable:
            // Clients define none; whatever one holds, it is no more than the document.
            value.type = Type::nodes;
            value.each = nodes();
            value.total = mul(family.evals, nodes());
            value.mult = family.evals;
            return value;
        case XPathToken::openParen:
            value = expression(family);
            expect(XPathToken::closeParen);
            return value;
        case XPathToken::function:
            return call(token.text, family);
        default:
            fail();
            return value;
        }
    }

    Value call(std::string_view name, const Family& family)
    {
        std::vector<Value> arguments;
        if (!accept(XPathToken::closeParen)) {
            do
                arguments.push_back(expression(family));
            while (accept(XPathToken::comma));
            expect(XPathToken::closeParen);
        }
        return function(name, arguments, family);
    }

    Value contextString(const Family& family) { return stringOf(oneNode(family, family.mult)); }

    Value stringOf(const Value& value)
    {
        Value text = value;
        text.type = Type::string;
        const size_t evals = value.family.evals;
        switch (value.type) {
        case Type::string:
            return value;
        case Type::nodes: {
            // The first entry in document order, and its string value.
            if (!value.ordered)
                charge(mul(value.total, orderStep_));
            const size_t values = std::min(mul(evals, oneStringValue_), mul(value.mult, stringValues_));
            charge(values);
            text.text = document_.textBytes;
            text.textAll = std::min(mul(evals, document_.textBytes), values);
            hold(mul(kCopiesOfAMovingString - 1, text.text));
            break;
        }
        case Type::number:
            text.text = kNumberTextBytes;
            text.textAll = mul(evals, kNumberTextBytes);
            charge(text.textAll);
            break;
        case Type::boolean:
            text.text = kBooleanTextBytes;
            text.textAll = mul(evals, kBooleanTextBytes);
            break;
        }
        hold(text.text);
        return text;
    }

    Value numberOf(const Value& value)
    {
        Value number = value;
        number.type = Type::number;
        if (value.type == Type::nodes || value.type == Type::string)
            charge(stringOf(value).textAll);
        return number;
    }

    // A string made of others: its bytes in one evaluation and in all of them.
    Value madeString(const Family& family, size_t text, size_t textAll)
    {
        hold(text);
        Value value;
        value.type = Type::string;
        value.family = family;
        value.text = text;
        value.textAll = textAll;
        return value;
    }

    Value ofType(const Family& family, Type type)
    {
        Value value;
        value.type = type;
        value.family = family;
        return value;
    }

    bool arity(const std::vector<Value>& arguments, size_t least, size_t most)
    {
        if (arguments.size() < least || arguments.size() > most)
            fail();
        return !failed_;
    }

    Value function(std::string_view name, const std::vector<Value>& arguments, const Family& family)
    {
        const size_t evals = family.evals;
        if (name == "last" || name == "position") {
            arity(arguments, 0, 0);
            return ofType(family, Type::number);
        }
        if (name == "count") {
            if (arity(arguments, 1, 1) && arguments[0].type != Type::nodes)
                fail();
            return ofType(family, Type::number);
        }
        if (name == "true" || name == "false") {
            arity(arguments, 0, 0);
            return ofType(family, Type::boolean);
        }
        if (name == "boolean" || name == "not") {
            arity(arguments, 1, 1);
            return ofType(family, Type::boolean);
        }
        if (name == "floor" || name == "ceiling" || name == "round") {
            if (arity(arguments, 1, 1))
                numberOf(arguments[0]);
            return ofType(family, Type::number);
        }
        if (name == "local-name" || name == "name" || name == "namespace-uri") {
            // The node of each evaluation: the context, or the first of the argument's set.
            size_t mult = family.mult;
            if (arity(arguments, 0, 1) && !arguments.empty()) {
                if (arguments[0].type != Type::nodes)
                    fail();
                else if (!arguments[0].ordered)
                    charge(mul(arguments[0].total, orderStep_));
                mult = arguments[0].mult;
            }
            // local-name() and namespace-uri() look for the prefix's end in the node's name; a
            // namespace is then looked up through the ancestors' attributes, their names compared
            // as far as the prefix goes. A name is no longer than the longest one, a namespace is
            // an attribute's value.
            if (name != "name") {
                const size_t names = std::min(mul(evals, document_.longestName), mul(mult, document_.textBytes));
                charge(add(evals, names / kNameBytesPerVisit));
            }
            if (name != "namespace-uri")
                return madeString(family, document_.longestName, mul(evals, document_.longestName));
            charge(mul(evals, add(document_.ancestry, document_.ancestryNames / kNameBytesPerVisit)));
            return madeString(family, document_.textBytes, mul(evals, document_.textBytes));
        }
        if (name == "lang") {
            // Each evaluation walks the context's ancestors and their attributes.
            if (arity(arguments, 1, 1))
                charge(add(mul(evals, document_.ancestry), stringOf(arguments[0]).textAll));
            return ofType(family, Type::boolean);
        }
        if (name == "string" || name == "string-length" || name == "normalize-space" || name == "number") {
            if (!arity(arguments, 0, 1))
                return {};
            const Value text = arguments.empty() ? contextString(family) : stringOf(arguments[0]);
            charge(text.textAll);
            if (name == "string-length" || name == "number")
                return ofType(family, Type::number);
            return madeString(family, text.text, text.textAll);
        }
        if (name == "concat") {
            size_t bytes = 0;
            size_t bytesAll = 0;
            if (arity(arguments, 2, kSaturated)) {
                for (const Value& argument : arguments) {
                    const Value text = stringOf(argument);
                    bytes = add(bytes, text.text);
                    bytesAll = add(bytesAll, text.textAll);
                }
            }
            charge(bytesAll);
            return madeString(family, bytes, bytesAll);
        }
        if (name == "starts-with" || name == "contains" || name == "substring-before" || name == "substring-after") {
            if (!arity(arguments, 2, 2))
                return {};
            const Value text = stringOf(arguments[0]);
            charge(add(text.textAll, stringOf(arguments[1]).textAll));
            if (name == "starts-with" || name == "contains")
                return ofType(family, Type::boolean);
            return madeString(family, text.text, text.textAll);
        }
        if (name == "substring") {
            if (!arity(arguments, 2, 3))
                return {};
            const Value text = stringOf(arguments[0]);
            for (size_t i = 1; i < arguments.size(); ++i)
                numberOf(arguments[i]);
            charge(text.textAll);
            return madeString(family, text.text, text.textAll);
        }
        if (name == "translate") {
            if (!arity(arguments, 3, 3))
                return {};
            // Each character looked up among those to replace.
            const Value text = stringOf(arguments[0]);
            const Value from = stringOf(arguments[1]);
            const Value to = stringOf(arguments[2]);
            charge(add(mul(text.textAll, add(from.text, 1)), add(from.textAll, to.textAll)));
            return madeString(family, text.text, text.textAll);
        }
        if (name == "sum") {
            if (arity(arguments, 1, 1) && arguments[0].type != Type::nodes)
                fail();
            else if (!failed_)
                charge(mul(2, stringValuesOf(arguments[0])));
            return ofType(family, Type::number);
        }
        if (name == "id") {
            if (!arity(arguments, 1, 1))
                return {};
            if (arguments[0].type == Type::nodes)
                charge(stringValuesOf(arguments[0]));
            else
                stringOf(arguments[0]);
            // Whatever it finds, it finds in the document.
            charge(mul(evals, nodes()));
            hold(mul(nodes(), kEntryBytes));
            Value found = ofType(family, Type::nodes);
            found.each = nodes();
            found.total = mul(evals, nodes());
            found.mult = evals;
            return found;
        }
        fail();
        return {};
    }

    std::vector<XPathLexeme> tokens_;
    XPathDocumentSize document_;
    // The work of one string value (the document's, at most), of the string values of all nodes
    // taken once, and of one step of a comparison of document order (up from both nodes to
    // where their paths meet, along the siblings).
    size_t oneStringValue_;
    size_t stringValues_;
    size_t orderStep_;
    size_t at_ = 0;
    int nesting_ = 0;
    bool failed_ = false;
    size_t work_ = 0;
    size_t bytes_ = 0;
};

} // namespace xpath_visit_bound

XPathCost xpathEvaluationCost(std::string_view expression, const XPathDocumentSize& document)
{
    // pugixml reads the text up to its first zero byte.
    return xpath_visit_bound::CostParser(expression.substr(0, expression.find('\0')), document).cost();
}
