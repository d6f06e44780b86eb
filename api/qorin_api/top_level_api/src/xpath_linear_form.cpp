#include "qorin_api/top_level_api/src/xpath_linear_form.h"

#include "uni/gcc12_false_positive.h"
#include "xml_wrapper/xpugi_traversal.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace xpath_linear_form {

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The comparisons pugixml's get_order makes of a set it does not know sorted, before a
// parenthesised set's position picks: its walks up to the nodes' common ancestors and along the
// siblings between them take three steps a node at most (proven at setOf), each a pointer
// followed, a fraction of a pass's visit of a node.
constexpr size_t kOrderCheckPasses = 1;

// What a step's or a path's last step takes.
enum class Takes { elements, texts, attributes, nodes };

// What a step is: whether from one node it gives at most one, and where it goes.
struct Step {
    bool atMostOne = false;
    bool child = false;
    bool parent = false;
    // An axis taken from one node only (the siblings, followers, forerunners, ancestors and
    // descendants of a node), whose nodes may lie within one another (`nests`) or come in reverse
    // document order (`reverses`).
    bool fromOneOnly = false;
    bool nests = false;
    bool reverses = false;
    // Its predicates are all free of positions: pugixml rewrites "//" and such a child step as
    // one walk of the document (descendant::test).
    bool positionFree = true;
    Takes takes = Takes::elements;
    std::string_view name; // "*" for any
};

// What a set is read as.
struct Path {
    bool descendants = false; // it starts with "//"
    // Its nodes may lie within one another, or come in reverse document order: an axis of those
    // from one node.
    bool nested = false;
    bool reversed = false;
    size_t steps = 0;
    size_t parentSteps = 0;
    // Every step but the last gives at most one node: pugixml takes the last from one context and
    // knows its set sorted.
    bool lastFromOneContext = true;
    // "//" and one child step of no position, which pugixml takes as one walk of the document
    // from its root: it knows its set sorted.
    bool oneWalk = false;
    // A parenthesised set, sorted by pugixml and picked by position; `one`: to one node at most.
    bool filtered = false;
    bool one = false;
    Takes takes = Takes::elements;
    std::string_view lastName;

    // pugixml holds the set sorted: its first entry is the first node.
    bool knownSorted() const { return lastFromOneContext || oneWalk || filtered; }
    // It stands in document order as built, and none of its nodes lies within another.
    bool inOrder() const { return !(descendants || nested || reversed) || one; }
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<XPathLinearForm> read()
    {
        Value whole;
        if (!expression(whole))
            return std::nullopt;
        blanks();
        if (at_ != text_.size())
            return std::nullopt;
        if (whole.set) {
            form_.setOrder = whole.path.inOrder() ? XPathSetOrder::asBuilt : XPathSetOrder::searched;
            if (!whole.path.inOrder() && !whole.path.knownSorted())
                form_.passes += kOwnWalkPasses;
        }
        if (!form_.valuedElements.empty())
            form_.passes += kOwnWalkPasses;
        if (form_.passes > kMaxLinearFormPasses)
            return std::nullopt;
        writeFirstPositions();
        return std::move(form_);
    }

private:
    // What an expression is read as: a set, and where its text lies, or a value of another type.
    struct Value {
        bool set = false;
        Path path;
        size_t start = 0;
        size_t end = 0;
        // A string literal of ASCII characters alone.
        bool asciiLiteral = false;
    };

    // An expression of sets and values, each operator and function over them a walk of the
    // values it is given or none:
    //  - "or", "and", not() and boolean() take a set as whether it holds a node: pugixml stops at
    //    its first node; count() its size.
    //  - Arithmetic, the functions of a string or a number, and name() and local-name() take the
    //    first node of a set in document order, its name or its string value: its first entry
    //    where pugixml knows the set sorted; from a set in any other order pugixml compares every
    //    node with the first so far, each comparison a walk of the siblings between the two, a
    //    square of wide siblings, so a set in document order as built is asked as its first
    //    position (firstNodeOf). Without a set, name() and local-name() name the context.
    //  - A comparison of a set with a value compares the string value of each of its nodes: an
    //    attribute's or a text node's value is its bytes; an element's is the walk of its
    //    subtree, and the subtrees of nodes none of which lies within another do not overlap: a
    //    pass. sum() adds them. A set compared with a set compares every pair: not taken.
    //  - The string functions read their strings once (concat(), string-length(),
    //    normalize-space(), substring(), starts-with(), translate() of literals, which pugixml
    //    makes a table of): a pass. The searches (contains(), substring-before(),
    //    substring-after()) compare at every place of the string: not taken.
    //  - A set alone answers its size and its first node in document order: the set's first
    //    entry where it stands in order as built or pugixml knows it sorted; else this process
    //    searches the document for it in one walk (xpath_document_order.h).
    // The string values an element's walk builds are linear where linearOnDocument holds.
    bool expression(Value& value) { return binary(value, 0); }

    // The operators by binding, loosest first.
    static constexpr size_t kLevels = 6;

    bool binary(Value& value, size_t level)
    {
        if (level == kLevels)
            return unary(value);
        if (!binary(value, level + 1))
            return false;
        for (;;) {
            blanks();
            const size_t before = at_;
            if (!takeOperator(level)) {
                at_ = before;
                return true;
            }
            Value right;
            if (!binary(right, level + 1) || !combined(value, right, level))
                return false;
        }
    }

    bool takeOperator(size_t level)
    {
        switch (level) {
        case 0:
            return takeWord("or");
        case 1:
            return takeWord("and");
        case 2:
            return take("!=") || (!peek("==") && take('='));
        case 3:
            return take("<=") || take(">=") || take('<') || take('>');
        case 4:
            return take('+') || take('-');
        default:
            return take('*') || takeWord("div") || takeWord("mod");
        }
    }

    // The two sides of an operator of that level, as it takes them.
    bool combined(Value& left, Value& right, size_t level)
    {
        const bool compares = level == 2 || level == 3;
        if (level <= 1) {
            left = {};
            return true;
        }
        if (compares && left.set && right.set)
            return false;
        if (compares && (left.set || right.set)) {
            const bool ok = valuesOf(left.set ? left : right);
            left = {};
            return ok;
        }
        const bool ok = scalarOf(left) && scalarOf(right);
        left = {};
        return ok;
    }

    bool unary(Value& value)
    {
        blanks();
        if (take('-')) {
            if (!unary(value) || !scalarOf(value))
                return false;
            value = {};
            return true;
        }
        return primary(value);
    }

    bool primary(Value& value)
    {
        blanks();
        value = {};
        if (peek('\'') || peek('"')) {
            const size_t start = at_;
            if (!literal())
                return false;
            const std::string_view quoted = text_.substr(start + 1, at_ - start - 2);
            value.asciiLiteral =
                std::all_of(quoted.begin(), quoted.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            return true;
        }
        if (isDigit(current()) || (peek('.') && isDigit(next())))
            return decimal();
        const size_t start = at_;
        const std::string_view function = name();
        blanks();
        if (!function.empty() && peek('(') && !isNodeType(function)) {
            ++at_;
            return functionOf(function, value);
        }
        at_ = start;
        if (peek('(')) {
            value.set = true;
            value.start = at_;
            if (setOf(value.path)) {
                value.end = endBeforeBlanks(value.start);
                return true;
            }
            at_ = start;
            value = {};
            ++at_;
            if (!expression(value))
                return false;
            blanks();
            return take(')');
        }
        value.set = true;
        value.start = at_;
        if (!setOf(value.path))
            return false;
        value.end = endBeforeBlanks(value.start);
        return true;
    }

    size_t endBeforeBlanks(size_t start) const
    {
        size_t end = at_;
        while (end > start && isBlank(text_[end - 1]))
            --end;
        return end;
    }

    bool functionOf(std::string_view function, Value& value)
    {
        blanks();
        if ((function == "name" || function == "local-name") && take(')'))
            return true;
        if ((function == "true" || function == "false") && take(')'))
            return true;
        std::vector<Value> arguments;
        for (;;) {
            Value argument;
            if (!expression(argument))
                return false;
            arguments.push_back(std::move(argument));
            blanks();
            if (take(')'))
                break;
            if (!take(','))
                return false;
        }
        value = {};
        return called(function, arguments);
    }

    // A function and the arguments it is given, read as above.
    bool called(std::string_view function, std::vector<Value>& arguments)
    {
        const size_t given = arguments.size();
        if (function == "count")
            return given == 1 && arguments[0].set;
        if (function == "boolean" || function == "not")
            return given == 1;
        if (function == "name" || function == "local-name")
            return given == 1 && arguments[0].set && firstNodeOf(arguments[0], false);
        if (function == "string" || function == "number" || function == "floor" || function == "ceiling" ||
            function == "round")
            return given == 1 && scalarOf(arguments[0]);
        if (function == "sum")
            return given == 1 && arguments[0].set && valuesOf(arguments[0]);
        const bool reads = function == "concat" || function == "string-length" || function == "normalize-space" ||
                           function == "substring" || function == "starts-with";
        const bool counts = (function == "concat" && given >= 2) ||
                            ((function == "string-length" || function == "normalize-space") && given == 1) ||
                            (function == "substring" && (given == 2 || given == 3)) ||
                            (function == "starts-with" && given == 2);
        if (reads) {
            if (!counts)
                return false;
            for (Value& argument : arguments)
                if (!scalarOf(argument))
                    return false;
            ++form_.passes;
            return true;
        }
        if (function == "translate") {
            if (given != 3 || !arguments[1].asciiLiteral || !arguments[2].asciiLiteral || !scalarOf(arguments[0]))
                return false;
            ++form_.passes;
            return true;
        }
        return false;
    }

    // A value of another type than a set, or a set taken by its first node's string value.
    bool scalarOf(Value& value) { return !value.set || firstNodeOf(value, true); }

    // The first node of the set in document order, and with `valued` its string value.
    bool firstNodeOf(Value& value, bool valuedToo)
    {
        if (!value.path.knownSorted()) {
            if (!value.path.inOrder())
                return false;
            form_.passes += kOrderCheckPasses + 1;
            firstPositions_.emplace_back(value.start, value.end);
        }
        return !valuedToo || valued(value.path);
    }

    // The string value of every node of the set.
    bool valuesOf(const Value& value)
    {
        const Path& read = value.path;
        return (read.takes == Takes::attributes || read.takes == Takes::texts || read.inOrder()) && valued(read);
    }

    // The string values of the set's last step: a pass, and for elements the check that each
    // holds one text node at most.
    bool valued(const Path& read)
    {
        ++form_.passes;
        if (read.takes == Takes::elements)
            form_.valuedElements.push_back(read.lastName);
        else if (read.takes == Takes::nodes)
            form_.valuedElements.push_back("*");
        return true;
    }

    // The first node of a set that stands in document order as built but that pugixml does not
    // know sorted is that of the parenthesised set picked at its first position (the same node
    // by XPath's own reading), whose order pugixml checks in some three passes (setOf): this
    // process evaluates the text so written.
    void writeFirstPositions()
    {
        if (firstPositions_.empty())
            return;
        std::string written(text_);
        std::sort(firstPositions_.begin(), firstPositions_.end());
        for (auto span = firstPositions_.rbegin(); span != firstPositions_.rend(); ++span) {
            QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal inserted cannot overlap the string
            written.insert(span->second, ")[1]");
            written.insert(span->first, "(");
            QN_GCC12_FALSE_POSITIVE_END
        }
        form_.evaluatedText = std::move(written);
    }

    // A path, or a parenthesised path picked by its positions, and from one node picked further
    // steps. pugixml evaluates the inner path and sorts its set before it picks (a step's set
    // from many contexts it holds unsorted): where it knows the set sorted nothing is done;
    // where the set stands in document order as built, pugixml's get_order compares each pair of
    // neighbours, each comparison a climb from both to below their common ancestor and a walk of
    // the siblings between those two. Each ancestor climbed from the left one holds no later
    // member, from the right one no earlier: each node is climbed once at most from either side;
    // the siblings walked between two neighbours hold no member, so no other pair walks them:
    // three pointers followed a node at most, a pass. A set of nodes within one another (from
    // "//") pugixml may have to sort, comparisons of such walks without that bound: it is not
    // taken. A position of the sorted set is a constant or a test of each entry's position, a
    // pass.
    bool setOf(Path& read)
    {
        blanks();
        if (!take('('))
            return path(read);
        if (!path(read))
            return false;
        blanks();
        if (!take(')') || !(read.knownSorted() || read.inOrder()))
            return false;
        if (!read.knownSorted())
            form_.passes += kOrderCheckPasses;
        bool picked = false;
        bool one = false;
        for (blanks(); take('['); blanks()) {
            bool selectsOne = false;
            if (!positionPredicate(selectsOne))
                return false;
            picked = true;
            one = one || selectsOne;
        }
        if (!picked)
            return false;
        read.filtered = true;
        read.one = one;
        if (!take('/'))
            return true;
        if (!one || peek('/'))
            return false;
        // What follows is taken from one node.
        read.lastFromOneContext = true;
        read.descendants = false;
        read.filtered = false;
        return steps(read, false);
    }

    // Without "//", every step's nodes lie at one depth below the context (or the root), and in
    // document order as pugixml pushes them: a child step goes one deeper, a parent step (from
    // one node) one higher, self and the predicates keep it, and an attribute has no children;
    // the children and attributes of nodes at one depth in document order come in document
    // order, none within another. So a child step visits each node's children once over all of
    // them (a node has one parent), an attribute step each attribute, a self step each node of
    // its set: each step a pass. "//" at the start is one walk of the document (pugixml's
    // descendant::name, or descendant-or-self::node() before a step with a position): a pass,
    // after which the sets may hold nodes within others; a step still visits the children of
    // distinct nodes once: a pass. Steps from one node (every step before gave at most one) go
    // down one line of descent and visit the children of its nodes, a pass each; a parent step,
    // taken from one node only (from many it pushes their parents with duplicates that pugixml
    // drops through a table of them all, the dearest step by far), starts a line anew,
    // kMaxLinearFormParentSteps times at most.
    bool path(Path& read)
    {
        blanks();
        if (take("//")) {
            read.descendants = true;
            ++form_.passes;
            return steps(read, true);
        }
        if (take('/')) {
            blanks();
            // The root alone.
            if (at_ == text_.size() || peek(')')) {
                read.takes = Takes::nodes;
                return true;
            }
        }
        return steps(read, false);
    }

    bool steps(Path& read, bool afterDescendants)
    {
        bool lastGaveOne = true;
        for (;;) {
            read.lastFromOneContext = read.lastFromOneContext && lastGaveOne && !afterDescendants;
            const bool spread = afterDescendants || !read.lastFromOneContext;
            // From many nodes, the nodes a step pushes lie within one another where theirs do.
            const bool contextsNest = spread && (read.descendants || read.nested);
            Step taken;
            if (!step(contextsNest, taken))
                return false;
            ++form_.passes;
            if ((taken.parent || taken.fromOneOnly) &&
                (spread || (taken.parent && ++read.parentSteps > kMaxLinearFormParentSteps)))
                return false;
            if (!spread) {
                read.nested = taken.nests && !taken.atMostOne;
                read.reversed = taken.reverses && !taken.atMostOne;
            }
            read.oneWalk = afterDescendants && read.steps == 0 && taken.child && taken.positionFree;
            ++read.steps;
            afterDescendants = false;
            lastGaveOne = taken.atMostOne;
            read.takes = taken.takes;
            read.lastName = taken.name;
            blanks();
            if (peek("//"))
                return false;
            if (!take('/'))
                return true;
            read.oneWalk = false;
        }
    }

    // A step: "." and ".." (self and parent: one node from one), or an axis and a node test
    // with predicates.
    bool step(bool contextsNest, Step& taken)
    {
        blanks();
        // Either may be the document node, whose string value is that of its element.
        if (take("..")) {
            taken.atMostOne = true;
            taken.parent = true;
            taken.takes = Takes::nodes;
            return true;
        }
        if (take('.')) {
            taken.atMostOne = true;
            taken.takes = Takes::nodes;
            return true;
        }
        enum class Axis { child, attribute, self, parent, fromOne } axis = Axis::child;
        if (take('@')) {
            axis = Axis::attribute;
        } else {
            const size_t start = at_;
            const std::string_view axisName = ncName();
            blanks();
            if (!axisName.empty() && take("::")) {
                if (axisName == "child")
                    axis = Axis::child;
                else if (axisName == "attribute")
                    axis = Axis::attribute;
                else if (axisName == "self")
                    axis = Axis::self;
                else if (axisName == "parent")
                    axis = Axis::parent;
                else if (!fromOneNode(axisName, taken))
                    return false;
                else
                    axis = Axis::fromOne;
            } else {
                at_ = start;
            }
        }
        if (!nodeTest(axis == Axis::attribute, taken))
            return false;
        if (axis == Axis::attribute)
            taken.takes = Takes::attributes;
        taken.atMostOne = axis == Axis::self || axis == Axis::parent;
        taken.child = axis == Axis::child;
        taken.parent = axis == Axis::parent;
        for (blanks(); take('['); blanks()) {
            bool selectsOne = false;
            if (!predicate(contextsNest || taken.nests, taken, selectsOne))
                return false;
            taken.atMostOne = taken.atMostOne || selectsOne;
        }
        return true;
    }

    // The axes taken from one node: pugixml walks its siblings after or before it, the nodes
    // after it in the document, its ancestors or its descendants, each node once at most, a pass;
    // from many nodes they would walk the same nodes from each. Not the nodes before it: pugixml
    // asks of each element it climbs to whether it is the node's ancestor, a climb from the node,
    // a square of a deep document.
    static bool fromOneNode(std::string_view axis, Step& taken)
    {
        taken.fromOneOnly = true;
        if (axis == "following-sibling")
            return true;
        taken.reverses = axis == "preceding-sibling";
        if (taken.reverses)
            return true;
        taken.nests = true;
        taken.reverses = axis == "ancestor" || axis == "ancestor-or-self";
        return taken.reverses || axis == "following" || axis == "descendant" || axis == "descendant-or-self";
    }

    // A name, "*", or (not of attributes) node() or text(): tests of a node's kind and name,
    // each a comparison of at most the name's bytes.
    bool nodeTest(bool attribute, Step& taken)
    {
        blanks();
        if (take('*')) {
            taken.name = "*";
            return true;
        }
        const std::string_view test = name();
        if (test.empty() || isOperatorName(test))
            return false;
        blanks();
        if (!peek('(')) {
            taken.name = test;
            return true;
        }
        if (attribute || (test != "node" && test != "text"))
            return false;
        ++at_;
        blanks();
        taken.takes = test == "text" ? Takes::texts : Takes::nodes;
        return take(')');
    }

    // A predicate is evaluated for each node the step pushed, nodes that are distinct (a child
    // has one parent, an attribute one element, and a self step keeps its set's): a pass, at the
    // cost each below.
    //  - A position: "[n]" and "[last()]" pugixml takes as a constant, one entry picked of what
    //    the step pushed from its context; "[last() - n]" and "[position() op n]" it tests at each
    //    entry.
    //  - "[@a]", "[@*]", "[@a op 'x']", "[@* op 'x']": the node's attributes, the named one
    //    through pugixml's fast path; each comparison stops at the literal's or the value's end.
    //  - A relative path, alone, in not() or counted: each of its child steps visits the
    //    children of distinct nodes (a node has one parent, and one parent's parent), a pass a
    //    step, whatever nodes of the document the predicate is evaluated at.
    //  - A child compared with a literal (a path without "//" only, whose step's nodes lie at
    //    one depth): the string value of each child of the name, which walks the child's
    //    subtree; the subtrees of the children of nodes at one depth do not overlap. The string
    //    values are built without copies where linearOnDocument holds.
    bool predicate(bool nodesMayNest, Step& taken, bool& selectsOne)
    {
        blanks();
        const size_t start = at_;
        if (positionPredicate(selectsOne)) {
            taken.positionFree = false;
            return true;
        }
        at_ = start;
        const std::string_view function = name();
        blanks();
        if ((function == "not" || function == "count") && take('(')) {
            Relative counted;
            if (!relative(counted))
                return false;
            blanks();
            if (!take(')'))
                return false;
            if (function == "count" && !(comparison() && number()))
                return false;
            form_.passes += counted.steps;
            return closes();
        }
        at_ = start;
        Relative tested;
        if (!relative(tested))
            return false;
        blanks();
        if (!peek(']')) {
            if (tested.steps != 1 || tested.name.empty() || !(take("!=") || take('=')) || !literal())
                return false;
            if (!tested.attribute) {
                if (nodesMayNest || tested.name == "*")
                    return false;
                form_.valuedElements.push_back(tested.name);
            }
        }
        form_.passes += tested.steps;
        return closes();
    }

    bool closes()
    {
        blanks();
        return take(']');
    }

    // "[n]", "[last()]", "[last() - n]" or "[position() op n]", "[position() op last() - n]",
    // after its "[".
    // `selectsOne`: it picks one entry at most.
    bool positionPredicate(bool& selectsOne)
    {
        blanks();
        if (number()) {
            selectsOne = true;
        } else if (lastFromTheEnd()) {
            selectsOne = true;
        } else {
            const size_t start = at_;
            if (!take("position")) {
                at_ = start;
                return false;
            }
            blanks();
            if (!take('(') || !(blanks(), take(')')))
                return false;
            const bool equal = peekEqualSign();
            if (!comparison() || !(number() || lastFromTheEnd()))
                return false;
            selectsOne = equal;
        }
        if (!closes())
            return false;
        ++form_.passes;
        return true;
    }

    // last(), or a number of entries before or after it: pugixml works it out at each entry.
    bool lastFromTheEnd()
    {
        if (!lastCall())
            return false;
        blanks();
        const size_t start = at_;
        if ((take('-') || take('+')) && number())
            return true;
        at_ = start;
        return true;
    }

    bool lastCall()
    {
        blanks();
        const size_t start = at_;
        if (take("last") && (blanks(), take('(')) && (blanks(), take(')')))
            return true;
        at_ = start;
        return false;
    }

    // A word of the expression's own (an operator name), not the start of a longer name.
    bool takeWord(std::string_view word)
    {
        const size_t start = at_;
        if (ncName() == word)
            return true;
        at_ = start;
        return false;
    }

    // Node tests, which read as function calls where a step may stand.
    static bool isNodeType(std::string_view name)
    {
        return name == "node" || name == "text" || name == "comment" || name == "processing-instruction";
    }

    // A number: digits with a fraction or without, or a fraction alone.
    bool decimal()
    {
        while (isDigit(current()))
            ++at_;
        if (take('.'))
            while (isDigit(current()))
                ++at_;
        return true;
    }

    bool number()
    {
        blanks();
        if (!isDigit(current()))
            return false;
        while (isDigit(current()))
            ++at_;
        return true;
    }

    bool peekEqualSign()
    {
        blanks();
        return peek('=');
    }

    bool comparison()
    {
        blanks();
        return take("!=") || take("<=") || take(">=") || take('=') || take('<') || take('>');
    }

    // Child steps of a name, "*", node() or text() joined by "/", the last of which may be an
    // attribute step of a name or "*"; no predicates.
    struct Relative {
        size_t steps = 0;
        // Of one step of a name or "*": that name, and whether it names attributes.
        std::string_view name;
        bool attribute = false;
    };

    bool relative(Relative& read)
    {
        for (;;) {
            blanks();
            const bool attribute = take('@');
            Step taken;
            if (!nodeTest(attribute, taken))
                return false;
            ++read.steps;
            const bool named = read.steps == 1 && taken.takes == Takes::elements;
            read.name = named ? taken.name : std::string_view();
            read.attribute = attribute;
            blanks();
            if (attribute || peek("//") || !take('/'))
                return !peek('/');
        }
    }

    bool literal()
    {
        blanks();
        const char quote = current();
        if (quote != '\'' && quote != '"')
            return false;
        const size_t end = text_.find(quote, at_ + 1);
        if (end == std::string_view::npos)
            return false;
        at_ = end + 1;
        return true;
    }

    // A name "local" or "prefix:local" of ASCII letters, digits and "_-."; anything else sends
    // the text to a child, where pugixml reads it.
    std::string_view name()
    {
        const size_t start = at_;
        if (ncName().empty())
            return {};
        if (current() == ':' && at_ + 1 < text_.size() && isNameStart(text_[at_ + 1])) {
            ++at_;
            ncName();
        }
        return text_.substr(start, at_ - start);
    }

    std::string_view ncName()
    {
        const size_t start = at_;
        if (!isNameStart(current()))
            return {};
        while (isNameChar(current()))
            ++at_;
        return text_.substr(start, at_ - start);
    }

    // The operator names, which XPath reads as names where a step may stand: rare as element
    // names, and left to pugixml's reading.
    static bool isOperatorName(std::string_view name)
    {
        return name == "and" || name == "or" || name == "div" || name == "mod";
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void blanks()
    {
        while (isBlank(current()))
            ++at_;
    }

    char current() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    char next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }
    bool peek(char c) const { return current() == c; }
    bool peek(std::string_view token) const { return text_.substr(at_, token.size()) == token; }

    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++at_;
        return true;
    }

    bool take(std::string_view token)
    {
        if (!peek(token))
            return false;
        at_ += token.size();
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    XPathLinearForm form_;
    // The sets asked as their first positions, by where their texts lie.
    std::vector<std::pair<size_t, size_t>> firstPositions_;
};

// The text nodes below each element left open, counted to two; it stops at an element of a
// valued name that holds two.
class ValuedElementTexts final : public xpugi::Traversal::special::XmlTreeWalker {
public:
    explicit ValuedElementTexts(const XPathLinearForm& form) : valued_(form.valuedElements) {}

    bool for_each(pugi::xml_node& node) override
    {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            counted(open_.back(), 1);
        else if (type == pugi::node_element)
            open_.push_back(0);
        return true;
    }

    bool leave(pugi::xml_node& node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        const uint8_t texts = open_.back();
        open_.pop_back();
        if (texts >= kMany && isValued(node.name()))
            return false;
        counted(open_.back(), texts);
        return true;
    }

private:
    static constexpr uint8_t kMany = 2;

    static void counted(uint8_t& texts, uint8_t more) { texts = std::min<uint8_t>(kMany, texts + more); }

    bool isValued(std::string_view name) const
    {
        return std::any_of(valued_.begin(), valued_.end(),
                           [name](std::string_view valued) { return valued == "*" || valued == name; });
    }

    const std::vector<std::string_view>& valued_;
    std::vector<uint8_t> open_ {0}; // the document node's below the elements

public:
    // The document node's string value, of every element's texts, is built as an element's is.
    bool documentHoldsOneTextAtMost() const { return open_.front() < kMany; }
    bool valuesEveryElement() const { return isValued({}); }
};

} // namespace xpath_linear_form

std::optional<XPathLinearForm> linearXPathForm(std::string_view text)
{
    if (text.size() > kMaxLinearFormBytes)
        return std::nullopt;
    return xpath_linear_form::Reader(text).read();
}

bool linearOnDocument(const XPathLinearForm& form, const pugi::xml_node& context)
{
    if (form.valuedElements.empty())
        return true;
    xpath_linear_form::ValuedElementTexts walker(form);
    return xpugi::Traversal::special::traverse(context.root(), walker) &&
           (!walker.valuesEveryElement() || walker.documentHoldsOneTextAtMost());
}
