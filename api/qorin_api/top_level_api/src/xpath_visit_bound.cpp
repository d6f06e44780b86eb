#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "qorin_api/top_level_api/src/xpath_tokens.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>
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
// name test compares up to 32 bytes in the time of one visit. A node that passes is pushed onto
// the step's set besides, which grows by half when full: into memory malloc maps afresh once
// the set is large.
constexpr size_t kVisitWork = 2;
constexpr size_t kPushWork = 8;
// Each evaluation of a step makes a node set and asks its left part for its contexts, each
// evaluation of a predicate makes a context, through pugixml's calls, whatever they find.
constexpr size_t kStepWork = 4;
constexpr size_t kPredicateWork = 2;
// A walk through the tree reads its nodes where they lie among their attributes and the bytes of
// names and values, which keep them apart in memory: every eight attributes and every 256 bytes
// it passes cost it a visit more. A walk along children or siblings jumps over what each holds:
// a visit more each, a miss of the cache at most.
constexpr size_t kAttributesPerVisit = 8;
constexpr size_t kBytesPerVisit = 256;
constexpr size_t kJumpWork = 2;
constexpr size_t kNameBytesPerVisit = 32;
// A string value walks its node's subtree through calls of pugixml's library, some six a node:
// a node of that walk costs this much.
constexpr size_t kStringValueNodeWork = 12;
// namespace-uri() asks every attribute of the node and its ancestors, each through calls of
// pugixml's library, whether it declares the name's prefix.
constexpr size_t kNamespaceLookupWork = 2;
// Two sets compared pair by pair: each pair takes both string values anew, in an allocator frame
// of its own.
constexpr size_t kComparedPairWork = 12;
// A step that may give a node twice drops the duplicates through a hash table of its entries.
constexpr size_t kDuplicateCheckWork = 6;
// The string values pugixml builds copy what they have so far as they grow (xpathDocumentSize
// counts the bytes): into blocks that malloc maps afresh, a copy moves some 32 bytes in the time
// of a unit of work.
constexpr size_t kCopiedBytesPerWork = 32;
// A string value is held twice while it moves to a larger block.
constexpr size_t kCopiesOfAMovingString = 2;
// pugixml puts a node set it does not know in order into document order by a pass that finds
// whether it is in order (or in reverse), then a quicksort that takes the median of three as its
// pivot, loops on the larger part and sorts runs of up to 16 entries by insertion. No order
// costs it more than n n / 4 + 8 n comparisons, with the pass n n / 4 + 9 n: a partition of s
// entries compares s + 3 times and leaves s - 2 to loop on at most, since the pivot and another
// of the three go aside (a set holds each node once), so C(s) <= s + 3 + C(a) + C(b) with
// a + b = s - 1, a, b >= 1, which the extreme a = 1 makes s s / 4 + 8 s at most by induction,
// and a run of s <= 16 compares s (s - 1) / 2 <= s s / 4 + 8 s times. Any order may come: a
// union's branches stand in the order written, and even two runs in document order, as two
// predicates can split a name's elements, or a step from several contexts, cost a constant part
// of n n / 4. A comparison (document_order_comparator) climbs from both nodes to where their
// paths meet, twice at most (each loop steps both, so 2 d iterations for nodes d nodes deep),
// and walks the siblings there from both at once until one meets the other or the later one's
// list ends: no more than half the siblings, or the attributes of one element for two of its
// attributes. pugixml's faster order through the parse buffer holds only for nodes parsed in
// place, which the library's documents, copied and merged, hold none of.
constexpr size_t kSortQuarterSquare = 4;
constexpr size_t kSortPasses = 9;
constexpr size_t kComparisonWork = 12;
// A number written as text: pugixml writes every digit, up to 309 before the point.
constexpr size_t kNumberTextBytes = 400;
constexpr size_t kBooleanTextBytes = 5;
// Parentheses, predicates and function arguments within each other: import texts need a few.
constexpr int kMaxNesting = 32;

enum class Type { nodes, string, number, boolean };

// Nodes, each taken once: how many, the work of their string values, how many of them one
// node of the set they are kin of has at most, and where they lie: the nodes on the path from
// the document node to one of them and what a comparison of the order of two of them walks
// along siblings (or attributes), at most. Unknown: the document's.
struct Nodes {
    size_t count = kSaturated;
    size_t values = kSaturated;
    size_t perNode = kSaturated;
    size_t depth = kSaturated;
    size_t apart = kSaturated;
};

Nodes bothOf(const Nodes& a, const Nodes& b)
{
    return {add(a.count, b.count), add(a.values, b.values), std::max(a.perNode, b.perNode), std::max(a.depth, b.depth),
            std::max(a.apart, b.apart)};
}

Nodes leastOf(const Nodes& a, const Nodes& b)
{
    return {std::min(a.count, b.count), std::min(a.values, b.values), std::min(a.perNode, b.perNode),
            std::min(a.depth, b.depth), std::min(a.apart, b.apart)};
}

// What a comparison walks along the siblings of a node that has that many children.
size_t siblingsWalked(size_t children)
{
    return children / 2 + 1;
}

// What is known of the nodes a set may hold over all its evaluations (each its own one), of
// their children, of their siblings (the children of their parents), and of the nodes they lie in.
struct Kin {
    Nodes own;
    Nodes children;
    Nodes siblings;
    Nodes ancestors;
};

// How often an expression is evaluated in one evaluation of the whole, how often one node is
// the context of those evaluations at most, and what is known of the contexts.
struct Family {
    size_t evals = 1;
    size_t mult = 1;
    Kin contexts;
    bool attributes = false; // ... attributes among the contexts
};

// The order a node set stands in as built: in document order (or in reverse) as pugixml knows
// it, which it then neither checks nor sorts; in document order where pugixml does not know it,
// which its pass finds before it would sort; or in any order, as the text asks.
enum class Order { known, knownReverse, inOrder, any };

// The entries of a node set: of one evaluation, and of all of them.
struct Sizes {
    size_t each = 0;
    size_t total = 0;
};

Sizes leastOf(const Sizes& a, const Sizes& b)
{
    return {std::min(a.each, b.each), std::min(a.total, b.total)};
}

// What an expression yields over the evaluations of its family.
struct Value {
    Type type = Type::number;
    Family family;
    size_t each = 0;      // node set: entries of one evaluation
    size_t total = 0;     // ... of all evaluations
    // ... where pugixml evaluates the set for its first node in document order (a string value,
    // a filter's "[1]") or for any (a boolean, a predicate): a step then stops its walk of a
    // context at the node it finds.
    Sizes first;
    Sizes any;
    size_t mult = 0;      // ... evaluations whose set one node is in, at most
    Order order = Order::any; // ... as built
    bool disjoint = false; // ... no entry within another's subtree
    bool documentNode = false; // ... the document node alone
    bool attributes = false;   // ... attributes among its nodes
    Kin kin;              // ... of the nodes it may hold
    size_t text = 0;      // string: bytes of one evaluation's
    size_t textAll = 0;   // ... of all evaluations

    Sizes all() const { return {each, total}; }
    void setSizes(const Sizes& sizes)
    {
        each = sizes.each;
        total = sizes.total;
        first = sizes;
        any = sizes;
    }
    // None of them, however evaluated, more than that.
    void limitSizes(const Sizes& sizes)
    {
        each = std::min(each, sizes.each);
        total = std::min(total, sizes.total);
        first = leastOf(first, sizes);
        any = leastOf(any, sizes);
    }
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

// What a step tests its nodes against: the bytes of the name compared, how many nodes of the
// document pass the test at most, and whether none of them lies within another's subtree.
struct NodeTest {
    size_t nameBytes = 0;
    size_t passing = 0;
    bool disjoint = false;
    bool name = false; // a name test
};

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
    // The walks through the tree read no attributes, but pass them.
    const size_t tree = add(add(n - document.attributes, document.attributes / kAttributesPerVisit),
                            document.textBytes / kBytesPerVisit);
    const size_t depth = document.depth;
    const size_t width = document.width;
    switch (axis) {
    case Axis::attribute:
    case Axis::child:
    case Axis::namespaceNodes: return {width, 1};
    case Axis::self: return {1, 1};
    case Axis::parent: return {1, width};
    case Axis::descendant: return {tree, depth};
    case Axis::descendantOrSelf: return {tree + 1, depth};
    case Axis::ancestor:
    case Axis::ancestorOrSelf: return {depth, n};
    case Axis::followingSibling:
    case Axis::precedingSibling: return {width, width};
    // Up out of the context's subtree first; the walk passes each ancestor once.
    case Axis::following: return {tree, n, depth};
    // The same, and at every parent it climbs to, a walk up from the context to learn whether
    // that parent is one of its ancestors.
    case Axis::preceding: return {tree, n, add(depth, mul(document.parents, depth))};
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

// Reads the expression by the grammar of XPath 1.0 and charges what each part costs where it
// is read, for the evaluations it is read in.
class CostParser {
public:
    CostParser(std::string_view text, const XPathDocumentSize& document)
        : tokens_(xpathTokens(text)), document_(document),
          oneStringValue_(add(add(mul(kStringValueNodeWork, document.nodes), document.textBytes),
                              copyWork(document.documentCopies))),
          stringValues_(add(add(document.stringValues, mul(kStringValueNodeWork - 1, document.stringValueNodes)),
                            copyWork(document.valueCopies))),
          apart_(std::max(siblingsWalked(document.mostChildren), document.mostAttributes))
    {
    }

    XPathCost cost()
    {
        // The document is measured for each evaluation: one walk of its nodes.
        work_ = document_.nodes;
        const Value value = expression({1, 1, {{1, oneStringValue_, 1, kSaturated, kSaturated}, {}, {}, {}}, false});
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

    // What one comparison of the document order of two of these nodes costs at most.
    size_t orderStep(const Nodes& nodes) const
    {
        return add(add(mul(2, std::min(nodes.depth, document_.depth)), std::min(nodes.apart, apart_)),
                   kComparisonWork);
    }

    // The string values of every entry of a node set, each taken once.
    size_t stringValuesOf(const Value& set) const
    {
        return std::min({mul(set.total, oneStringValue_), mul(set.mult, std::min(stringValues_, set.kin.own.values))});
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
            const size_t leftValues = std::min({mul(left.each, oneStringValue_), left.kin.own.values, stringValues_});
            const size_t rightValues = std::min({mul(right.each, oneStringValue_), right.kin.own.values, stringValues_});
            const size_t pairs = std::min(mul(left.total, right.each), mul(right.total, left.each));
            charge(add(std::min(mul(left.total, rightValues), mul(left.each, stringValuesOf(right))),
                       std::min(mul(right.total, leftValues), mul(right.each, stringValuesOf(left)))));
            charge(mul(pairs, kComparedPairWork));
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
        both.kin = {bothOf(left.kin.own, right.kin.own), bothOf(left.kin.children, right.kin.children),
                    bothOf(left.kin.siblings, right.kin.siblings), bothOf(left.kin.ancestors, right.kin.ancestors)};
        both.order = Order::any;
        both.attributes = left.attributes || right.attributes;
        both.mult = std::min(add(left.mult, right.mult), left.family.evals);
        // However evaluated, the branches are evaluated alike.
        const auto sum = [this, &both](const Sizes& a, const Sizes& b) {
            return Sizes {std::min(nodes(), add(a.each, b.each)),
                          std::min(add(a.total, b.total), mul(both.mult, nodes()))};
        };
        both.setSizes(sum(left.all(), right.all()));
        both.first = sum(left.first, right.first);
        both.any = sum(left.any, right.any);
        // The right set appended to the left, and each entry looked up among those before it.
        charge(add(left.family.evals, mul(kDuplicateCheckWork, add(left.total, right.total))));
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
            return startsXPathStep(peek().kind) ? continued(step(root(family))) : root(family);
        case XPathToken::doubleSlash:
            next();
            return continued(stepBelow(root(family)));
        default:
            break;
        }
        return continued(step(oneNode(family, family.mult)));
    }

    // One node for each evaluation, the same one at most `mult` times: the family's context.
    static Value oneNode(const Family& family, size_t mult)
    {
        Value value;
        value.type = Type::nodes;
        value.family = family;
        value.setSizes({1, family.evals});
        value.mult = mult;
        value.order = Order::known;
        value.disjoint = true;
        value.kin = family.contexts;
        value.attributes = family.attributes;
        return value;
    }

    // The document node, the same for every evaluation.
    Value root(const Family& family)
    {
        charge(family.evals);
        Value value = oneNode(family, family.evals);
        value.documentNode = true;
        value.kin.own = {1, oneStringValue_, 1, 1, 1};
        value.kin.children = {document_.documentChildren, kSaturated, document_.documentChildren, 2,
                              siblingsWalked(document_.documentChildren)};
        value.kin.ancestors = {0, 0, 0, 0, 0};
        return value;
    }

    Value continued(Value value)
    {
        while (true) {
            if (accept(XPathToken::doubleSlash))
                value = stepBelow(value);
            else if (accept(XPathToken::slash))
                value = step(value);
            else
                return value;
        }
    }

    // "X//step" is X/descendant-or-self::node()/step, which pugixml walks as one step from X
    // along descendant:: (descendant-or-self:: for self:: and ".") where the step's axis is
    // child::, self::, descendant:: or descendant-or-self:: and its predicates ask for no
    // position: from one node, a set in document order.
    Value stepBelow(const Value& input)
    {
        if (mergesWithDescendants())
            return step(input, true);
        return step(walk(input, Axis::descendantOrSelf, anyNode(nodes()), nullptr));
    }

    bool mergesWithDescendants()
    {
        size_t at = at_;
        const XPathLexeme& first = tokens_[at];
        if (first.kind == XPathToken::dot)
            return true;
        if (first.kind == XPathToken::axis) {
            Axis axis = Axis::child;
            if (!axisNamed(first.text, axis) || (axis != Axis::child && axis != Axis::self &&
                                                 axis != Axis::descendant && axis != Axis::descendantOrSelf))
                return false;
            ++at;
        }
        const XPathLexeme& test = tokens_[at];
        if (test.kind == XPathToken::name || test.kind == XPathToken::star) {
            ++at;
        } else if (test.kind == XPathToken::nodeType) {
            ++at;
            if (test.text == "processing-instruction" && tokens_[at].kind == XPathToken::literal)
                ++at;
            if (tokens_[at].kind != XPathToken::closeParen)
                return false;
            ++at;
        } else {
            return false;
        }
        while (tokens_[at].kind == XPathToken::openBracket) {
            const PredicateShape shape = predicateShape(at);
            if (failed_ || !shape.positionFree)
                return false;
            at = shape.end;
        }
        return true;
    }

    // Whether the predicate that starts at the token asks for no position (is no number, and
    // calls position() and last() only within the paths and filters it holds), and the token
    // after it. Read once, its charges dropped: the step that holds it charges them.
    struct PredicateShape {
        bool positionFree;
        size_t end;
    };

    PredicateShape predicateShape(size_t at)
    {
        if (const auto found = predicateShapes_.find(at); found != predicateShapes_.end())
            return found->second;
        const size_t resumeAt = at_;
        const size_t work = work_;
        const size_t bytes = bytes_;
        at_ = at;
        const bool positionFree = predicate(Family {}).positionFree;
        const PredicateShape shape {positionFree, at_};
        at_ = resumeAt;
        work_ = work;
        bytes_ = bytes;
        predicateShapes_.emplace(at, shape);
        return shape;
    }

    // Below "//" the step's axis is merged with descendant-or-self::node() (stepBelow).
    Value step(const Value& input, bool merged = false)
    {
        charge(mul(input.family.evals, kStepWork));
        if (accept(XPathToken::dot))
            return walk(input, merged ? Axis::descendantOrSelf : Axis::self, anyNode(nodes()), nullptr);
        if (accept(XPathToken::dotDot))
            return walk(input, Axis::parent, anyNode(nodes()), nullptr);
        Axis axis = Axis::child;
        if (accept(XPathToken::at)) {
            axis = Axis::attribute;
        } else if (peek().kind == XPathToken::axis) {
            if (!axisNamed(next().text, axis))
                fail();
        }
        if (merged)
            axis = axis == Axis::child || axis == Axis::descendant ? Axis::descendant : Axis::descendantOrSelf;
        const NodeTest test = nodeTest(axis);
        Family predicates;
        Value selected = walk(input, axis, test, &predicates);
        size_t count = 0;
        bool onlyFirst = false;
        bool picksOne = false;
        bool positionFree = true;
        while (peek().kind == XPathToken::openBracket) {
            if (count++ == 0)
                onlyFirst = predicateIsFirst();
            const PredicateKind kind = predicate(predicates);
            picksOne = kind.picksOne || picksOne;
            positionFree = kind.positionFree && positionFree;
        }
        // Of what each context's walk gives, one node at most: one a predicate picks by its
        // position, or the first pushed where pugixml stops the walk there (an attribute of a
        // name; a step whose one predicate is "[1]"). Evaluated for its first node, a step along a
        // forward axis stops at the first it pushes, where it has no predicates or one context;
        // evaluated for any node, every step stops at the first its predicates pass.
        const Sizes perContext = input.all();
        if (picksOne || (axis == Axis::attribute && test.name) || (count == 1 && onlyFirst))
            selected.limitSizes(perContext);
        const bool reverse = axis == Axis::ancestor || axis == Axis::ancestorOrSelf || axis == Axis::preceding ||
                             axis == Axis::precedingSibling;
        if (!reverse && (count == 0 || input.each <= 1))
            selected.first = leastOf(selected.first, perContext);
        selected.any = leastOf(selected.any, perContext);
        // A context's descendants picked by position may come before those an outer context
        // picked (its last one, say).
        const bool descendants = axis == Axis::descendant || axis == Axis::descendantOrSelf;
        if (descendants && !positionFree && !input.disjoint && input.each > 1)
            selected.order = Order::any;
        return selected;
    }

    NodeTest nodeTest(Axis axis)
    {
        const bool attributes = axis == Axis::attribute;
        const XPathLexeme test = next();
        if (test.kind == XPathToken::star || test.kind == XPathToken::name) {
            NodeTest principal = anyNode(attributes ? document_.attributes : document_.elements);
            if (test.kind == XPathToken::name) {
                principal.nameBytes = test.text.size();
                // "prefix:*" tests a namespace, not a name.
                principal.name = !test.text.ends_with('*');
            }
            return principal;
        }
        if (test.kind != XPathToken::nodeType) {
            fail();
            return {};
        }
        size_t bytes = 0;
        if (test.text == "processing-instruction" && peek().kind == XPathToken::literal)
            bytes = next().text.size();
        expect(XPathToken::closeParen);
        NodeTest nodeTest = anyNode(test.text == "text" ? document_.texts : nodes());
        nodeTest.nameBytes = bytes;
        // Nodes without children.
        nodeTest.disjoint = test.text != "node";
        return nodeTest;
    }

    static NodeTest anyNode(size_t passing) { return {0, passing, false, false}; }

    // Every context's axis walked and its nodes tested, those that pass pushed and rid of
    // duplicates; they are the contexts of the step's predicates. One context's walk pushes a
    // node once at most, and no more nodes than pass the test.
    Value walk(const Value& input, Axis axis, const NodeTest& test, Family* predicates)
    {
        Walk walked = walkOf(axis, document_);
        if (input.documentNode && (axis == Axis::child || axis == Axis::attribute))
            walked.perContext = axis == Axis::child ? document_.documentChildren : 0;
        const bool siblings = axis == Axis::followingSibling || axis == Axis::precedingSibling;
        // A context's walk to its children or along its siblings, and the contexts whose walks
        // reach one sibling or one parent, are no more than the children one context, or one
        // context's parent, has.
        const size_t widest = std::min(document_.width, input.kin.children.perNode);
        const size_t siblingWidest = std::min(document_.width, input.kin.siblings.perNode);
        if (axis == Axis::child && !input.documentNode)
            walked.perContext = widest;
        if (siblings)
            walked = {siblingWidest, siblingWidest};
        if (axis == Axis::parent)
            walked.contextsPerNode = siblingWidest;
        // The nodes the walks reach: the contexts themselves, their children, their siblings, the
        // nodes they lie in, or the nodes that have children for their parents.
        const size_t ancestors = axis == Axis::ancestorOrSelf
                                     ? add(input.kin.ancestors.count, input.kin.own.count)
                                     : input.kin.ancestors.count;
        const size_t reachable =
            std::min(nodes(), axis == Axis::self                                         ? input.kin.own.count
                              : axis == Axis::child                                      ? input.kin.children.count
                              : siblings                                                 ? input.kin.siblings.count
                              : axis == Axis::parent && !input.attributes                ? std::min(document_.parents, ancestors)
                              : axis == Axis::parent                                     ? ancestors
                              : axis == Axis::ancestor || axis == Axis::ancestorOrSelf ? ancestors
                                                                                         : nodes());
        const size_t passing = std::min(test.passing, reachable);
        // The contexts whose walks visit one node, over all evaluations; the walks through the tree
        // pass what lies between the nodes.
        const size_t reach = std::min(mul(input.mult, walked.contextsPerNode), input.total);
        const bool throughTree = axis == Axis::descendant || axis == Axis::descendantOrSelf ||
                                 axis == Axis::following || axis == Axis::preceding;
        const size_t visits = std::min(mul(input.total, walked.perContext),
                                       mul(reach, throughTree ? walked.perContext : reachable));
        const size_t jump = axis == Axis::child || siblings ? kJumpWork : 0;
        charge(add(input.total, mul(visits, kVisitWork + jump + test.nameBytes / kNameBytesPerVisit)));
        charge(mul(input.total, walked.climbs));
        const size_t pushedByOne = std::min(walked.perContext, passing);
        const size_t eachBefore = std::min(mul(input.each, pushedByOne), mul(walked.contextsPerNode, passing));
        const size_t pushes = std::min(mul(input.total, pushedByOne), mul(reach, passing));
        charge(mul(pushes, kPushWork));
        // Only these axes give each node once from any set of contexts without a check.
        const bool distinct = axis == Axis::child || axis == Axis::attribute || axis == Axis::self;
        hold(mul(eachBefore, distinct ? kEntryBytes : kEntryBytes + kDuplicateCheckBytes));
        if (!distinct && input.each > 1)
            charge(mul(pushes, kDuplicateCheckWork));
        Value output;
        output.type = Type::nodes;
        output.family = input.family;
        output.kin = kinAlong(axis, input.kin, {test.passing, stringValues_, 1, kSaturated, kSaturated});
        output.mult = std::min(reach, input.family.evals);
        output.setSizes({std::min(passing, eachBefore), std::min(pushes, mul(output.mult, passing))});
        output.order = orderAlong(axis, input);
        // An attribute context gives itself along the axes that take their context with them.
        output.attributes = axis == Axis::attribute ||
                            (input.attributes && (axis == Axis::self || axis == Axis::ancestorOrSelf ||
                                                  axis == Axis::descendantOrSelf));
        output.disjoint = output.each <= 1 || test.disjoint || axis == Axis::attribute ||
                          ((axis == Axis::child || axis == Axis::self) && input.disjoint);
        if (predicates != nullptr)
            *predicates = {pushes, std::min(reach, pushes), output.kin, output.attributes};
        return output;
    }

    // What is known of a step's nodes: of those that pass its test, and of the contexts' children
    // for its children, of the contexts' siblings for their siblings and for their parents'
    // children, of the nodes the contexts lie in for their parents and ancestors, of the contexts
    // for itself and for what the children and attributes lie in.
    static Kin kinAlong(Axis axis, const Kin& contexts, const Nodes& passing)
    {
        const Nodes around = bothOf(contexts.own, contexts.ancestors);
        switch (axis) {
        case Axis::self:
            return {leastOf(passing, contexts.own), contexts.children, contexts.siblings, contexts.ancestors};
        case Axis::child: return {leastOf(passing, contexts.children), {}, contexts.children, around};
        case Axis::attribute: return {passing, {}, {}, around};
        case Axis::followingSibling:
        case Axis::precedingSibling:
            return {leastOf(passing, contexts.siblings), {}, contexts.siblings, contexts.ancestors};
        case Axis::parent: return {leastOf(passing, contexts.ancestors), contexts.siblings, {}, contexts.ancestors};
        case Axis::ancestor: return {leastOf(passing, contexts.ancestors), {}, {}, contexts.ancestors};
        case Axis::ancestorOrSelf: return {leastOf(passing, around), {}, {}, contexts.ancestors};
        default: return {passing, {}, {}, {}};
        }
    }

    // The order of a step's set: from one context, the axis's, which pugixml knows; from several
    // in document order, in document order where each context's nodes follow those of the
    // contexts before it: its attributes follow its element's, its children do where no context
    // lies below another, its descendants do once their duplicates are dropped (step() says where
    // predicates by position keep them from it).
    static Order orderAlong(Axis axis, const Value& input)
    {
        const bool reverse = axis == Axis::ancestor || axis == Axis::ancestorOrSelf || axis == Axis::preceding ||
                             axis == Axis::precedingSibling;
        if (input.each <= 1)
            return reverse ? Order::knownReverse : Order::known;
        if (axis == Axis::self)
            return input.order;
        const bool forward = input.order == Order::known || input.order == Order::inOrder;
        const bool followsContexts = axis == Axis::attribute || axis == Axis::descendant ||
                                     axis == Axis::descendantOrSelf || (axis == Axis::child && input.disjoint);
        return forward && followsContexts ? Order::inOrder : Order::any;
    }

    // What a predicate asks of the set: no position (predicateShape), or one position alone
    // ("[1]", "[last()]", "[position() = 2]"), which leaves a node of the set at most.
    struct PredicateKind {
        bool positionFree;
        bool picksOne;
    };

    PredicateKind predicate(const Family& family)
    {
        expect(XPathToken::openBracket);
        const bool picksOne = picksOnePosition();
        const bool outerAsksPosition = asksPosition_;
        asksPosition_ = false;
        const Value value = expression(family);
        const bool positionFree = value.type != Type::number && !asksPosition_;
        asksPosition_ = outerAsksPosition;
        expect(XPathToken::closeBracket);
        charge(mul(family.evals, kPredicateWork));
        return {positionFree, picksOne};
    }

    // Whether the predicate that starts here is "[1]", which pugixml's evaluation takes for the
    // first node alone ("[position() = 1]" as well).
    bool predicateIsFirst() const
    {
        size_t at = at_;
        if (tokens_[at].kind != XPathToken::openBracket)
            return false;
        ++at;
        if (tokens_[at].kind == XPathToken::function && tokens_[at].text == "position" &&
            tokens_[at + 1].kind == XPathToken::closeParen && tokens_[at + 2].kind == XPathToken::equal)
            at += 3;
        return tokens_[at].kind == XPathToken::number && std::strtod(std::string(tokens_[at].text).c_str(), nullptr) == 1.0 &&
               tokens_[at + 1].kind == XPathToken::closeBracket;
    }

    // Whether the predicate's text, from here, is a number or last(), or position() compared to
    // one of them.
    bool picksOnePosition() const
    {
        size_t at = at_;
        const auto isFunction = [this](size_t i, std::string_view name) {
            return tokens_[i].kind == XPathToken::function && tokens_[i].text == name &&
                   tokens_[i + 1].kind == XPathToken::closeParen;
        };
        if (isFunction(at, "position") && tokens_[at + 2].kind == XPathToken::equal)
            at += 3;
        if (tokens_[at].kind == XPathToken::number)
            return tokens_[at + 1].kind == XPathToken::closeBracket;
        return isFunction(at, "last") && tokens_[at + 2].kind == XPathToken::closeBracket;
    }

    // What finding the first entry in document order compares, over all evaluations of the set
    // as evaluated.
    size_t firstWork(const Value& set, const Sizes& sizes) const
    {
        return set.order == Order::known || set.order == Order::knownReverse || sizes.each <= 1
                   ? 0
                   : mul(sizes.total, orderStep(set.kin.own));
    }

    // What putting a set in document order compares, over all evaluations: the pass that finds
    // whether it is, and for a set in any order the sort at its worst.
    size_t sortWork(const Value& set, const Sizes& sizes) const
    {
        if (sizes.each <= 1 || set.order != Order::any)
            return firstWork(set, sizes);
        return mul(mul(sizes.total, add(sizes.each / kSortQuarterSquare, kSortPasses)), orderStep(set.kin.own));
    }

    Value filtered(const Family& family)
    {
        Value value = primary(family);
        while (peek().kind == XPathToken::openBracket) {
            if (value.type != Type::nodes) {
                fail();
                break;
            }
            // pugixml evaluates the set of "(...)[1]" for its first node.
            const Sizes sorted = predicateIsFirst() ? value.first : value.all();
            const PredicateKind kind = predicate({value.total, value.mult, value.kin, value.attributes});
            const Sizes one {std::min<size_t>(value.each, 1), std::min(value.total, value.family.evals)};
            // A predicate that asks for a position is applied in document order, and then, where
            // the filter is evaluated for its first node or for any, stops at the first it passes;
            // one that asks for none does so for any node, and for the first where the set is in
            // order.
            if (!kind.positionFree) {
                charge(sortWork(value, sorted));
                value.order = Order::known;
            }
            if (kind.picksOne)
                value.limitSizes(one);
            value.any = leastOf(value.any, one);
            if (value.order == Order::known)
                value.first = leastOf(value.first, one);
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
            // None is defined; whatever one holds, it is no more than the document.
            value.type = Type::nodes;
            value.setSizes({nodes(), mul(family.evals, nodes())});
            value.attributes = true;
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
            charge(firstWork(value, value.first));
            const size_t values = std::min(mul(evals, std::min(oneStringValue_, value.kin.own.values)),
                                           mul(value.mult, std::min(stringValues_, value.kin.own.values)));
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
            asksPosition_ = true;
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
                else
                    charge(firstWork(arguments[0], arguments[0].first));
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
            charge(mul(evals, add(mul(kNamespaceLookupWork, document_.ancestry),
                                  document_.ancestryNames / kNameBytesPerVisit)));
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
            found.setSizes({nodes(), mul(evals, nodes())});
            found.mult = evals;
            return found;
        }
        fail();
        return {};
    }

    std::vector<XPathLexeme> tokens_;
    // The caller's measure, read for the one evaluation the parser lives for.
    const XPathDocumentSize& document_;
    // The work of one string value (the document's, at most), of the string values of all nodes
    // taken once, and what a comparison of document order walks along siblings or attributes.
    size_t oneStringValue_;
    size_t stringValues_;
    size_t apart_;
    size_t at_ = 0;
    std::unordered_map<size_t, PredicateShape> predicateShapes_;
    bool asksPosition_ = false;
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
