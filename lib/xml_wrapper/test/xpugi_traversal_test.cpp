/*
 * Pins down the tree walkers and the comparison of two trees by recording what they report and
 * comparing it with a written-out list. A walker gets a mask of node kinds and callbacks or
 * overridden steps, and the special one also reports leaving a node. The recorded order, depth and
 * number of calls are the contract, so a changed order of steps shows up as a different list. The
 * comparison tests collect the messages given to a reporter and check them beside the result.
 */
#include "xml_wrapper/xpugi_traversal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xpugi_traversal_test {

using xpugi::Traversal::MaskElement;
using xpugi::Traversal::MaskPcdata;

// A text node has no name, so its value stands for it in the recorded steps.
std::string label(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata ? std::string(node.value()) : std::string(node.name());
}

// A failed assertion leaves this function but not the test that called it, which would go on with
// the document as it is. The function returns nothing because ASSERT_TRUE needs a void function.
void parse(pugi::xml_document& doc, const char* text)
{
    ASSERT_TRUE(doc.load_string(text)) << text;
}

// Records every step of an enter-and-leave walk, with the depth seen on entering.
struct Recorder {
    std::vector<std::string> steps;
    xpugi::Traversal::special::TreeWalker walker;

    // The callbacks hold this, and the entering one asks the walker for its depth, so a Recorder
    // must stay where it was built while a walk runs.
    explicit Recorder(int mask)
        : walker(
              mask,
              [this](pugi::xml_node& n) { steps.push_back("enter " + label(n) + "@" + std::to_string(walker.depth())); },
              [this](pugi::xml_node& n) { steps.push_back("leave " + label(n)); })
    {
    }
};

TEST(SpecialTreeWalker, EntersAndLeavesInOrder)
{
    pugi::xml_document doc;
    parse(doc, "<r><a><x/></a><b/></r>");
    Recorder rec(MaskElement);
    EXPECT_TRUE(xpugi::Traversal::special::traverse(doc.child("r"), rec.walker));
    // The start node is entered at depth -1 and its children at 0. It gets no "leave" step: the
    // list ends with its last child. A node is left after its whole subtree, so x is left before
    // a.
    const std::vector<std::string> expected = {"enter r@-1", "enter a@0", "enter x@1", "leave x",
                                               "leave a",    "enter b@0", "leave b"};
    EXPECT_EQ(rec.steps, expected);

    // The same walker can walk again; the depth starts afresh.
    rec.steps.clear();
    EXPECT_TRUE(xpugi::Traversal::special::traverse(doc.child("r"), rec.walker));
    EXPECT_EQ(rec.steps, expected);
}

TEST(SpecialTreeWalker, DeepClimbAndSiblingsAfterIt)
{
    pugi::xml_document doc;
    parse(doc, "<r><a><b><c/></b></a><d><e/>t</d></r>");
    Recorder rec(MaskElement | MaskPcdata);
    EXPECT_TRUE(xpugi::Traversal::special::traverse(doc.child("r"), rec.walker));
    // After c the walk climbs past b and a before it goes on to d. Both are left on the way, inner
    // one first, and the depth falls from 2 back to 0.
    const std::vector<std::string> expected = {"enter r@-1", "enter a@0", "enter b@1", "enter c@2", "leave c",
                                               "leave b",    "leave a",   "enter d@0", "enter e@1", "leave e",
                                               "enter t@1",  "leave t",   "leave d"};
    EXPECT_EQ(rec.steps, expected);
}

TEST(SpecialTreeWalker, MaskSelectsKinds)
{
    pugi::xml_document doc;
    parse(doc, "<r>t<a/></r>");
    // The mask decides what is reported, not where the walk goes: r and a are passed silently, and
    // t still has depth 0 as a child of r.
    Recorder rec(MaskPcdata);
    EXPECT_TRUE(xpugi::Traversal::special::traverse(doc.child("r"), rec.walker));
    EXPECT_EQ(rec.steps, (std::vector<std::string>{"enter t@0", "leave t"}));
}

TEST(SpecialTreeWalker, StartWithoutChildren)
{
    pugi::xml_document doc;
    parse(doc, "<r/>");
    // Overrides the steps themselves to show which are called when there is nothing below the
    // start: begin and end, both with the start node, and neither for_each nor leave.
    struct Counting : xpugi::Traversal::special::XmlTreeWalker {
        std::vector<std::string> calls;
        bool begin(pugi::xml_node& n) override { calls.push_back("begin " + label(n)); return true; }
        bool for_each(pugi::xml_node&) override { calls.push_back("for_each"); return true; }
        bool leave(pugi::xml_node&) override { calls.push_back("leave"); return true; }
        bool end(pugi::xml_node& n) override { calls.push_back("end " + label(n)); return true; }
    } walker;
    EXPECT_TRUE(xpugi::Traversal::special::traverse(doc.child("r"), walker));
    EXPECT_EQ(walker.calls, (std::vector<std::string>{"begin r", "end r"}));
}

TEST(SpecialTreeWalker, StepAnsweringFalseEndsTheWalk)
{
    pugi::xml_document doc;
    parse(doc, "<r><a><x/></a><b/></r>");
    struct Stopping : xpugi::Traversal::special::XmlTreeWalker {
        std::string stopAt;
        std::vector<std::string> calls;
        bool begin(pugi::xml_node& n) override { return step("begin", n); }
        bool for_each(pugi::xml_node& n) override { return step("enter", n); }
        bool leave(pugi::xml_node& n) override { return step("leave", n); }
        bool end(pugi::xml_node& n) override { return step("end", n); }
        bool step(const std::string& what, pugi::xml_node& n)
        {
            calls.push_back(what + " " + label(n));
            // The call is recorded before the answer is given, so the step that stops the walk is
            // the last entry in the list.
            return calls.back() != stopAt;
        }
    };
    struct Case {
        const char* stopAt;
        size_t calls;
    };
    // The whole walk is begin r, enter a, enter x, leave x, leave a, enter b, leave b, end r:
    // eight calls. Stopping at "leave a" gives five, which shows that neither the open nodes nor
    // the start get a closing call. A false from the very last step still makes the result false.
    for (const Case& c : {Case{"begin r", 1}, Case{"enter x", 3}, Case{"leave a", 5}, Case{"end r", 8}}) {
        Stopping walker;
        walker.stopAt = c.stopAt;
        EXPECT_FALSE(xpugi::Traversal::special::traverse(doc.child("r"), walker)) << c.stopAt;
        EXPECT_EQ(walker.calls.size(), c.calls) << c.stopAt;
        EXPECT_EQ(walker.calls.back(), c.stopAt);
    }
}

TEST(TreeWalker, VisitsDescendantsOfMaskedKinds)
{
    pugi::xml_document doc;
    parse(doc, "<r><a/>text<b/></r>");
    std::vector<std::string> seen;
    // Run by pugixml's own traverse, which visits the descendants and not the start node, so r is
    // missing from the list. The text is left out by the mask.
    xpugi::Traversal::TreeWalker walker(MaskElement, [&](pugi::xml_node& n) { seen.push_back(label(n)); });
    EXPECT_TRUE(doc.child("r").traverse(walker));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(walker.isInMask(doc.child("r")));
    // A document node and a null node are not elements, so the element mask holds neither.
    EXPECT_FALSE(walker.isInMask(doc));
    EXPECT_FALSE(walker.isInMask(pugi::xml_node()));

    // A walker without a callback walks to the end and reports success.
    xpugi::Traversal::TreeWalker empty(MaskElement, {});
    EXPECT_TRUE(doc.child("r").traverse(empty));
}

TEST(FilterTreeWalker, SkipAndStop)
{
    pugi::xml_document doc;
    parse(doc, "<r><a><c/></a>t<b/></r>");
    struct Filter : xpugi::Traversal::NodeFilter {
        int verdictForA = 1;
        std::vector<std::string> asked;
        int acceptNode(pugi::xml_node node) override
        {
            asked.push_back(label(node));
            // Only a gets the verdict under test. The other nodes are accepted, so a difference
            // between the cases comes from that one answer.
            return std::string(node.name()) == "a" ? verdictForA : Accept;
        }
    };
    struct Case {
        int verdict;
        bool result;
        std::vector<std::string> visited;
        std::vector<std::string> asked;
    };
    // Verdict 1 visits a. Verdict 3 skips a itself but still goes down to its child c. Verdicts 2
    // and 0 end the walk at once with false: nothing is visited, and neither c nor b is asked
    // about.
    const Case cases[] = {
        {1, true, {"a", "c", "b"}, {"a", "c", "b"}},
        {3, true, {"c", "b"}, {"a", "c", "b"}},
        {2, false, {}, {"a"}},
        {0, false, {}, {"a"}},
    };
    for (const Case& c : cases) {
        Filter filter;
        filter.verdictForA = c.verdict;
        std::vector<std::string> visited;
        xpugi::Traversal::FilterTreeWalker walker(MaskElement, &filter,
                                                  [&](pugi::xml_node& n) { visited.push_back(label(n)); });
        EXPECT_EQ(doc.child("r").traverse(walker), c.result) << c.verdict;
        EXPECT_EQ(visited, c.visited) << c.verdict;
        // Kinds outside the mask never reach the filter.
        EXPECT_EQ(filter.asked, c.asked) << c.verdict;
    }
}

struct Compared {
    bool result;
    std::vector<std::string> messages;
};

// Compares whole documents, not their root elements. The parse checks are EXPECTs because an
// ASSERT cannot be used in a function that returns a value.
Compared compareTexts(const char* first, const char* second, bool stopAtFirst)
{
    pugi::xml_document a;
    pugi::xml_document b;
    EXPECT_TRUE(a.load_string(first));
    EXPECT_TRUE(b.load_string(second));
    Compared out;
    // Messages are kept in the order reported, which the cases check along with the wording.
    out.result = xpugi::compare(a, b, [&](const std::string& m) { out.messages.push_back(m); }, stopAtFirst);
    // An empty reporter changes nothing but the reporting.
    EXPECT_EQ(xpugi::compare(a, b, {}, stopAtFirst), out.result);
    return out;
}

TEST(Compare, Differences)
{
    struct Case {
        const char* a;
        const char* b;
        bool stopAtFirst;
        bool result;
        std::vector<std::string> messages;
    };
    // Attributes match by name in whatever order, with regard to case. Where their numbers differ,
    // the count is reported and no missing name. The children are followed along the first tree: a
    // surplus b in the second gives the count message alone, while a surplus c in the first is
    // also compared with nothing, hence the empty name after "!=". Without stopAtFirst a
    // difference in a node doesn't keep its children from being compared.
    const Case cases[] = {
        {"<a x='1'><b>t</b></a>", "<a x='1'><b>t</b></a>", false, true, {}},
        {"<a x='1' y='2'/>", "<a y='2' x='1'/>", false, true, {}},
        {"<a x='1'/>", "<a x='2'/>", false, false, {"Values differ for attribute x: 1 != 2"}},
        {"<a x='1'/>", "<a y='1'/>", false, false, {"Attributes differ: x not found in element a"}},
        {"<a x='1'/>", "<a X='1'/>", false, false, {"Attributes differ: x not found in element a"}},
        {"<a x='1'/>", "<a x='1' y='2'/>", false, false, {"# attributes differs for element a"}},
        {"<a/>", "<a><b/></a>", false, false, {"# children differs for element a"}},
        {"<a>t</a>", "<a>u</a>", false, false, {"Element values differ: t != u"}},
        {"<a><b/></a>", "<c><d/></c>", false, false, {"Element names differ: a != c", "Element names differ: b != d"}},
        {"<a><b/></a>", "<c><d/></c>", true, false, {"Element names differ: a != c"}},
        {"<a><b x='1'/><c/></a>", "<a><b x='2'/><d/></a>", true, false, {"Values differ for attribute x: 1 != 2"}},
        {"<a><b x='1'/><c/></a>", "<a><b x='2'/><d/></a>", false, false,
         {"Values differ for attribute x: 1 != 2", "Element names differ: c != d"}},
        // Child order matters; a surplus child is compared with nothing.
        {"<a><b/><c/></a>", "<a><c/><b/></a>", false, false,
         {"Element names differ: b != c", "Element names differ: c != b"}},
        {"<a><b/><c k='v'/></a>", "<a><b/></a>", false, false,
         {"# children differs for element a", "Element names differ: c != ", "# attributes differs for element c"}},
    };
    for (const Case& c : cases) {
        const Compared got = compareTexts(c.a, c.b, c.stopAtFirst);
        EXPECT_EQ(got.result, c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(got.messages, c.messages) << c.a << " vs " << c.b;
    }
}

TEST(Compare, SameNodeIsEqual)
{
    pugi::xml_document doc;
    parse(doc, "<a x='1'><b/></a>");
    int reports = 0;
    EXPECT_TRUE(xpugi::compare(doc.child("a"), doc.child("a"), [&](const std::string&) { ++reports; }, false));
    EXPECT_TRUE(xpugi::compare(pugi::xml_node(), pugi::xml_node(), {}, true));
    // Two null nodes are equal, but an element and a null node are not. Here stopAtFirst holds the
    // reports to one; otherwise the differing attribute count would be reported after the name.
    EXPECT_FALSE(xpugi::compare(doc.child("a"), pugi::xml_node(), [&](const std::string&) { ++reports; }, true));
    EXPECT_EQ(reports, 1);
}

} // namespace xpugi_traversal_test
