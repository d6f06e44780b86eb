/*
 * Runs the steered walker over small documents and compares the order of its steps with the
 * expected one. The walker calls one callback on entering a node and another on leaving it, and a
 * mask selects the nodes that are reported. Callbacks get the node by reference, so assigning to
 * it changes where the walk goes on: from a replacement, or nowhere if the node is empty.
 * Subclasses override the end and per-node hooks to observe or stop a walk.
 */
#include "xml_wrapper/xpugi_steered_walker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace xpugi_steered_walker_test {

using xpugi::Traversal::MaskElement;
using xpugi::Traversal::MaskPcdata;
using xpugi::Traversal::special::SteeredTreeWalker;

// A text node has no name, so its value stands in as the label.
std::string nodeLabel(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata ? std::string(node.value()) : std::string(node.name());
}


// The walk starts at the document element, not the document, so the outermost element of the text
// is the start in every expected list.
std::vector<std::string> walkSteps(const char* xml, int mask)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml)) << xml;
    std::vector<std::string> steps;
    SteeredTreeWalker walker(
        mask, [&](pugi::xml_node& n) { steps.push_back("enter " + nodeLabel(n)); },
        [&](pugi::xml_node& n) { steps.push_back("leave " + nodeLabel(n)); });
    EXPECT_TRUE(walker.walk(doc.document_element()));
    return steps;
}

TEST(SteeredTreeWalker, LeaveStepsFollowTheClimb)
{
    struct Case {
        const char* xml;
        int mask;
        std::vector<std::string> steps;
    };
    // The mask limits what is reported, not where the walk goes: with MaskPcdata neither r nor a
    // gives a step, yet t below r does.
    const Case cases[] = {
        // a has children and a next sibling: never left; r (the start) is never left.
        {"<r><a><x/></a><b/></r>", MaskElement, {"enter r", "enter a", "enter x", "leave x", "enter b", "leave b"}},
        // a leaf with a next sibling is left before the sibling is entered.
        {"<r><a/><b/></r>", MaskElement, {"enter r", "enter a", "leave a", "enter b", "leave b"}},
        // Climbing out of a last child leaves every last ancestor below the start.
        {"<r><a><b><c/></b></a></r>", MaskElement, {"enter r", "enter a", "enter b", "enter c", "leave c", "leave b", "leave a"}},
        {"<r>t<a/></r>", MaskPcdata, {"enter t", "leave t"}},
        {"<r/>", MaskElement, {"enter r"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkSteps(c.xml, c.mask), c.steps) << c.xml;
}

TEST(SteeredTreeWalker, ContinuesFromTheReplacementNode)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><old/><next/></r>"));
    std::vector<std::string> entered;
    SteeredTreeWalker walker(
        MaskElement,
        [&](pugi::xml_node& n) {
            entered.push_back(n.name());
            if (std::strcmp(n.name(), "old") == 0) {
                pugi::xml_node parent = n.parent();
                // The old node marks the place for the new one, so it must still be in the tree
                // here and is removed only afterwards.
                pugi::xml_node added = parent.insert_child_before("new", n);
                added.append_child("inner");
                parent.remove_child(n);
                // Hands the replacement to the walker; n would otherwise still refer to the
                // removed node. From here the walk goes down to inner, then on to next, the
                // sibling of the new node.
                n = added;
            }
        },
        {});
    EXPECT_TRUE(walker.walk(doc.document_element()));
    // The replacement itself is not entered again, but the walk goes down into it.
    EXPECT_EQ(entered, (std::vector<std::string> {"r", "old", "inner", "next"}));
}

TEST(SteeredTreeWalker, ReplacedStartEndsTheWalkAndIsHandedBack)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><old><child/></old></r>"));
    std::vector<std::string> entered;
    SteeredTreeWalker walker(
        MaskElement,
        [&](pugi::xml_node& n) {
            entered.push_back(n.name());
            if (std::strcmp(n.name(), "old") == 0) {
                pugi::xml_node added = n.parent().insert_child_before("new", n);
                n.parent().remove_child(n);
                n = added;
            }
        },
        {});
    // A named variable, because the walk writes the replacement back into the node it was given
    // and the check below reads it there.
    pugi::xml_node start = doc.document_element().first_child();
    EXPECT_TRUE(walker.walk(start));
    EXPECT_STREQ(start.name(), "new");
    EXPECT_EQ(entered, (std::vector<std::string> {"old"}));
}

TEST(SteeredTreeWalker, EmptyReplacementEndsTheWalk)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><a/><b/></r>"));
    std::vector<std::string> entered;
    int ends = 0;
    struct Counting : SteeredTreeWalker {
        using SteeredTreeWalker::SteeredTreeWalker;
        // The inherited constructors take no counter, so it is set after construction and must be
        // set before the walk, as end() dereferences it.
        int* ends = nullptr;
        bool end(pugi::xml_node&) override { return ++*ends, true; }
    } walker(MaskElement, [&](pugi::xml_node& n) {
        entered.push_back(n.name());
        if (std::strcmp(n.name(), "a") == 0) {
            n.parent().remove_child(n);
            // With a removed, the empty node leaves no place to go on from, so its sibling b is
            // not entered; the walk still succeeds and calls end() once.
            n = pugi::xml_node();
        }
    }, {});
    walker.ends = &ends;
    EXPECT_TRUE(walker.walk(doc.document_element()));
    EXPECT_EQ(entered, (std::vector<std::string> {"r", "a"}));
    EXPECT_EQ(ends, 1);
}

TEST(SteeredTreeWalker, FalseStepEndsTheWalk)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><a/><b/></r>"));
    std::vector<std::string> entered;
    struct StopAtB : SteeredTreeWalker {
        using SteeredTreeWalker::SteeredTreeWalker;
        bool for_each(pugi::xml_node& n) override
        {
            // The test for b comes first and short-circuits, so the base step, which runs the
            // callback, is skipped: b ends the walk without being recorded, and walk() returns
            // false.
            return std::strcmp(n.name(), "b") != 0 && SteeredTreeWalker::for_each(n);
        }
    } walker(MaskElement, [&](pugi::xml_node& n) { entered.push_back(n.name()); }, {});
    EXPECT_FALSE(walker.walk(doc.document_element()));
    EXPECT_EQ(entered, (std::vector<std::string> {"r", "a"}));
}

} // namespace xpugi_steered_walker_test
