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

// What a step is: whether from one node it gives at most one, and where it goes.
struct Step {
    bool atMostOne = false;
    bool child = false;
    bool parent = false;
};

// What a path is read as; the form of the whole text grows as it is read.
struct Path {
    bool descendants = false; // it starts with "//"
    size_t steps = 0;
    size_t spreadSteps = 0; // taken from what may be many nodes
    size_t parentSteps = 0;
    // Every step but the last gives at most one node: pugixml takes the last from one context
    // and knows its set in document order.
    bool lastFromOneContext = true;
    // "//name" alone, which pugixml rewrites as one walk of the document from its root.
    bool descendantsOfAName = false;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<XPathLinearForm> read()
    {
        if (!text())
            return std::nullopt;
        blanks();
        if (at_ != text_.size())
            return std::nullopt;
        return std::move(form_);
    }

private:
    // A function of a path, or a path alone. count() answers the size of the set. name() and
    // local-name() answer the first node of the set in document order: its first entry where
    // pugixml knows the set sorted, a path whose last step is taken from one context, or
    // "//name" alone; from a set in any other order pugixml compares every node with the first
    // so far, each comparison a walk of the siblings between the two, a square of wide
    // siblings. Without a path they name the context.
    bool text()
    {
        blanks();
        const size_t start = at_;
        const std::string_view function = name();
        blanks();
        if (!function.empty() && peek('(')) {
            ++at_;
            const bool counts = function == "count";
            const bool names = function == "name" || function == "local-name";
            if (!counts && !names)
                return false;
            blanks();
            if (names && take(')'))
                return true;
            Path read;
            if (!path(read))
                return false;
            blanks();
            return take(')') && (counts || read.lastFromOneContext || read.descendantsOfAName);
        }
        at_ = start;
        Path read;
        if (!path(read))
            return false;
        form_.setOrder = read.descendants ? XPathSetOrder::searched : XPathSetOrder::asBuilt;
        return true;
    }

    // Without "//", every step's nodes lie at one depth below the context (or the root), and in
    // document order as pugixml pushes them: a child step goes one deeper, a parent step (from
    // one node) one higher, self and the predicates keep it, and an attribute has no children;
    // the children and attributes of nodes at one depth in document order come in document
    // order, none within another. So a child step visits each node's children once over all of
    // them (a node has one parent), an attribute step each attribute, a self step each node of
    // its set: each step at most the document's nodes. "//" at the start is one walk of the
    // document (pugixml's descendant::name, or descendant-or-self::node() before a step with a
    // position), after which the sets may hold nodes within others; a step still visits the
    // children of distinct nodes once: each step the document's nodes at most. Such steps, from
    // what may be many nodes, are kMaxLinearFormSpreadSteps at most. Steps from one node (every
    // step before gave at most one) go down one line of descent and visit the children of its
    // nodes, distinct nodes, each child once over all of them; a parent step, taken from one node
    // only (from many it pushes their parents with duplicates that pugixml drops through a table
    // of them all, the dearest step by far), starts a line anew, kMaxLinearFormParentSteps times
    // at most.
    bool path(Path& read)
    {
        blanks();
        if (take("//")) {
            read.descendants = true;
            return steps(read, true);
        }
        if (take('/')) {
            blanks();
            // The root alone.
            if (at_ == text_.size() || peek(')'))
                return true;
            return steps(read, false);
        }
        return steps(read, false);
    }

    bool steps(Path& read, bool afterDescendants)
    {
        bool lastGaveOne = true;
        for (;;) {
            if (read.steps == kMaxLinearFormSteps)
                return false;
            read.lastFromOneContext = read.lastFromOneContext && lastGaveOne;
            const bool spread = afterDescendants || !read.lastFromOneContext;
            bool withPredicates = false;
            Step taken;
            if (!step(read, taken, withPredicates))
                return false;
            if (spread && ++read.spreadSteps > kMaxLinearFormSpreadSteps)
                return false;
            if (taken.parent && (spread || ++read.parentSteps > kMaxLinearFormParentSteps))
                return false;
            ++read.steps;
            lastGaveOne = taken.atMostOne;
            if (afterDescendants && read.steps == 1)
                read.descendantsOfAName = !withPredicates && taken.child;
            blanks();
            if (peek("//"))
                return false;
            if (!take('/')) {
                if (read.steps > 1)
                    read.descendantsOfAName = false;
                // "//name" is descendant-or-self::node() and the step: the step's contexts are
                // many, unless pugixml rewrites the two as one walk.
                if (read.descendants && !read.descendantsOfAName)
                    read.lastFromOneContext = false;
                return true;
            }
        }
    }

    // A step: "." and ".." (self and parent: one node from one), or an axis and a node test
    // with predicates.
    bool step(const Path& read, Step& taken, bool& withPredicates)
    {
        blanks();
        if (take("..")) {
            taken.atMostOne = true;
            taken.parent = true;
            return true;
        }
        if (take('.')) {
            taken.atMostOne = true;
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
        if (!nodeTest(axis == Axis::attribute))
            return false;
        taken.atMostOne = axis == Axis::self || axis == Axis::parent;
        taken.child = axis == Axis::child;
        taken.parent = axis == Axis::parent;
        while (true) {
            blanks();
            if (!take('['))
                return true;
            withPredicates = true;
            bool position = false;
            if (!predicate(read, position))
                return false;
            taken.atMostOne = taken.atMostOne || position;
        }
    }

    // A name, "*", or (not of attributes) node() or text(): tests of a node's kind and name,
    // each a comparison of at most the name's bytes.
    bool nodeTest(bool attribute)
    {
        blanks();
        if (take('*'))
            return true;
        const std::string_view test = name();
        if (test.empty() || isOperatorName(test))
            return false;
        blanks();
        if (!peek('('))
            return true;
        if (attribute || (test != "node" && test != "text"))
            return false;
        ++at_;
        blanks();
        return take(')');
    }

    // "[n]" and "[last()]" pugixml takes as a constant: one entry picked of what the step
    // pushed from its context, none past it walked. A child or attribute compared with a literal
    // (a path without "//" only, whose step's nodes lie at one depth): pugixml compares the
    // attribute's value through its own fast path, and the string value of each child of the
    // name, which walks the child's subtree; the subtrees of the children of nodes at one depth
    // do not overlap, so the walks of a step take the document's nodes, and each comparison
    // stops at the literal's end. The string values are built without copies where
    // linearOnDocument holds.
    bool predicate(const Path& read, bool& position)
    {
        blanks();
        if (isDigit(current())) {
            while (isDigit(current()))
                ++at_;
            position = true;
        } else if (take("last")) {
            blanks();
            if (!take('('))
                return false;
            blanks();
            if (!take(')'))
                return false;
            position = true;
        } else {
            if (read.descendants)
                return false;
            const bool attribute = take('@');
            blanks();
            const std::string_view compared = name();
            if (compared.empty() || isOperatorName(compared))
                return false;
            blanks();
            if (!take("!=") && !take('='))
                return false;
            if (!literal())
                return false;
            if (!attribute)
                form_.comparedElements.push_back(compared);
        }
        blanks();
        return take(']');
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
// compared name that holds two.
class ComparedElementTexts final : public xpugi::Traversal::special::XmlTreeWalker {
public:
    explicit ComparedElementTexts(const XPathLinearForm& form) : compared_(form.comparedElements) {}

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
        if (texts >= kMany && isCompared(node.name()))
            return false;
        counted(open_.back(), texts);
        return true;
    }

private:
    static constexpr uint8_t kMany = 2;

    static void counted(uint8_t& texts, uint8_t more) { texts = std::min<uint8_t>(kMany, texts + more); }

    bool isCompared(std::string_view name) const
    {
        return std::find(compared_.begin(), compared_.end(), name) != compared_.end();
    }

    const std::vector<std::string_view>& compared_;
    std::vector<uint8_t> open_ {0}; // the document node's below the elements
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
    if (form.comparedElements.empty())
        return true;
    xpath_linear_form::ComparedElementTexts walker(form);
    return xpugi::Traversal::special::traverse(context.root(), walker);
}
