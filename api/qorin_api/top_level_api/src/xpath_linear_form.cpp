#include "qorin_api/top_level_api/src/xpath_linear_form.h"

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
// parenthesised set's position picks: passes of its walks up to the nodes' common ancestors and
// along the siblings between them (proven at setOf).
constexpr size_t kOrderCheckPasses = 3;

// What a step's or a path's last step takes.
enum class Takes { elements, texts, attributes, nodes };

// What a step is: whether from one node it gives at most one, and where it goes.
struct Step {
    bool atMostOne = false;
    bool child = false;
    bool parent = false;
    // Its predicates are all free of positions: pugixml rewrites "//" and such a child step as
    // one walk of the document (descendant::test).
    bool positionFree = true;
    Takes takes = Takes::elements;
    std::string_view name; // "*" for any
};

// What a set is read as.
struct Path {
    bool descendants = false; // it starts with "//"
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
    bool inOrder() const { return !descendants || one; }
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<XPathLinearForm> read()
    {
        if (!text())
            return std::nullopt;
        blanks();
        if (!form_.valuedElements.empty())
            form_.passes += kOwnWalkPasses;
        if (at_ != text_.size() || form_.passes > kMaxLinearFormPasses)
            return std::nullopt;
        return std::move(form_);
    }

private:
    // A function of a set, or a set alone.
    //  - count(), boolean() and not() answer the set's size or whether it holds a node: pugixml
    //    evaluates the set, stopping at its first node for the two tests.
    //  - name() and local-name() answer the first node of the set in document order, string()
    //    and number() its string value: its first entry where pugixml knows the set sorted; from
    //    a set in any other order pugixml compares every node with the first so far, each
    //    comparison a walk of the siblings between the two, a square of wide siblings. Without
    //    a set, name() and local-name() name the context.
    //  - sum() adds the string values of every node of its set: an attribute's or a text node's
    //    value is its bytes; an element's is the walk of its subtree, and the subtrees of nodes
    //    none of which lies within another do not overlap: a pass. The string values an
    //    element's walk builds are linear where linearOnDocument holds.
    //  - a set alone answers its size and its first node in document order: the set's first
    //    entry where it stands in order as built or pugixml knows it sorted; else this process
    //    searches the document for it in one walk (xpath_document_order.h).
    bool text()
    {
        blanks();
        const size_t start = at_;
        const std::string_view function = name();
        blanks();
        if (!function.empty() && peek('(')) {
            ++at_;
            return functionOf(function);
        }
        at_ = start;
        Path read;
        if (!setOf(read))
            return false;
        form_.setOrder = read.inOrder() ? XPathSetOrder::asBuilt : XPathSetOrder::searched;
        if (!read.inOrder() && !read.knownSorted())
            form_.passes += kOwnWalkPasses;
        return true;
    }

    bool functionOf(std::string_view function)
    {
        const bool counts = function == "count" || function == "boolean" || function == "not";
        const bool names = function == "name" || function == "local-name";
        const bool values = function == "string" || function == "number";
        const bool sums = function == "sum";
        if (!counts && !names && !values && !sums)
            return false;
        blanks();
        if (names && take(')'))
            return true;
        const size_t setStart = at_;
        Path read;
        if (!setOf(read))
            return false;
        const size_t setEnd = at_;
        blanks();
        if (!take(')'))
            return false;
        if (counts)
            return true;
        if (names || values) {
            if (!read.knownSorted() && !firstOfOrderedSet(read, setStart, setEnd))
                return false;
            return names || valued(read);
        }
        return (read.takes == Takes::attributes || read.takes == Takes::texts || read.inOrder()) && valued(read);
    }

    // The first node of a set that stands in document order as built but that pugixml does not
    // know sorted is that of the parenthesised set picked at its first position (the same node
    // by XPath's own reading), whose order pugixml checks in some three passes (setOf): this
    // process evaluates the text so written.
    bool firstOfOrderedSet(const Path& read, size_t setStart, size_t setEnd)
    {
        if (!read.inOrder())
            return false;
        form_.passes += kOrderCheckPasses + 1;
        form_.evaluatedText = std::string(text_.substr(0, setStart)) + "(" +
                              std::string(text_.substr(setStart, setEnd - setStart)) + ")[1]" +
                              std::string(text_.substr(setEnd));
        return true;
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

    // A path, or a parenthesised path picked by its positions, and from one node picked further
    // steps. pugixml evaluates the inner path and sorts its set before it picks (a step's set
    // from many contexts it holds unsorted): where it knows the set sorted nothing is done;
    // where the set stands in document order as built, pugixml's get_order compares each pair of
    // neighbours, each comparison a climb from both to below their common ancestor and a walk of
    // the siblings between those two. Each ancestor climbed from the left one holds no later
    // member, from the right one no earlier: each node is climbed once at most from either side;
    // the siblings walked between two neighbours hold no member, so no other pair walks them:
    // some three passes in all. A set of nodes within one another (from "//") pugixml may have to
    // sort, comparisons of such walks without that bound: it is not taken. A position of the
    // sorted set is a constant or a test of each entry's position, a pass.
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
            Step taken;
            if (!step(read, taken))
                return false;
            ++form_.passes;
            if (taken.parent && (spread || ++read.parentSteps > kMaxLinearFormParentSteps))
                return false;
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
    bool step(const Path& read, Step& taken)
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
        enum class Axis { child, attribute, self, parent } axis = Axis::child;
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
                else
                    return false;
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
            if (!predicate(read, taken, selectsOne))
                return false;
            taken.atMostOne = taken.atMostOne || selectsOne;
        }
        return true;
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
    //    the step pushed from its context; "[position() op n]" it tests at each entry.
    //  - "[@a]", "[@*]", "[@a op 'x']", "[@* op 'x']": the node's attributes, the named one
    //    through pugixml's fast path; each comparison stops at the literal's or the value's end.
    //  - A relative path, alone, in not() or counted: each of its child steps visits the
    //    children of distinct nodes (a node has one parent, and one parent's parent), a pass a
    //    step, whatever nodes of the document the predicate is evaluated at.
    //  - A child compared with a literal (a path without "//" only, whose step's nodes lie at
    //    one depth): the string value of each child of the name, which walks the child's
    //    subtree; the subtrees of the children of nodes at one depth do not overlap. The string
    //    values are built without copies where linearOnDocument holds.
    bool predicate(const Path& read, Step& taken, bool& selectsOne)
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
                if (read.descendants || tested.name == "*")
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

    // "[n]", "[last()]" or "[position() op n]", "[position() op last()]", after its "[".
    // `selectsOne`: it picks one entry at most.
    bool positionPredicate(bool& selectsOne)
    {
        blanks();
        if (number()) {
            selectsOne = true;
        } else if (lastCall()) {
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
            if (!comparison() || !(number() || lastCall()))
                return false;
            selectsOne = equal;
        }
        if (!closes())
            return false;
        ++form_.passes;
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

    void blanks()
    {
        while (current() == ' ' || current() == '\t' || current() == '\r' || current() == '\n')
            ++at_;
    }

    char current() const { return at_ < text_.size() ? text_[at_] : '\0'; }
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
