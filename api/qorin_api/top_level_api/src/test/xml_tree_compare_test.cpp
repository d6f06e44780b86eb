/*
 * Checks leaf comparison, difference collection, duplicate pruning and text setting by path on
 * small XML documents parsed inside each test. The leaf rules come first, since the later
 * expectations agree with them: text is compared trimmed but case-sensitively, attribute values
 * regardless of case. Differences land in a map keyed by path, holding the group, the leaf name
 * and the first tree's value. Pruning and text setting change the document in place, so their
 * results are checked on its serialized form.
 */
#include "qorin_api/top_level_api/src/xml_tree_compare.h"

#include <gtest/gtest.h>

#include "xml_wrapper/xpugi_document.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

namespace xml_tree_compare_test {

using xml_services_test::parsed;

TEST(IsLeafNode, OnePcdataChildAtMost)
{
    // An element without children counts as a leaf, as does one with a single plain text child.
    // CDATA does not count as that text, and text beside an element disqualifies the node.
    const auto document = parsed("<p><a/><b>t</b><c><![CDATA[x]]></c><d>t<e/></d><f><e/></f></p>");
    const pugi::xml_node p = document->child("p");
    EXPECT_TRUE(isLeafNode(p.child("a")));
    EXPECT_TRUE(isLeafNode(p.child("b")));
    EXPECT_FALSE(isLeafNode(p.child("c")));
    EXPECT_FALSE(isLeafNode(p.child("d")));
    EXPECT_FALSE(isLeafNode(p.child("f")));
}

TEST(LeafNodesEqual, ComparesTrimmedTextExactlyAndAttributeValuesByPosition)
{
    // Auto reads as False only in an element named StartCondition, whatever the case of either
    // word. The other side needs no such name: a plain x holding False equals it.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"<x>abc</x>", "<y>abc</y>", true}, // names take no part
        {"<x>abc</x>", "<x>ABC</x>", false},
        {"<x>  abc\n</x>", "<x>abc</x>", true},
        {"<x u='V'>1</x>", "<x u='v'>1</x>", true},
        {"<x u='V'>1</x>", "<x u='V' r='1'>1</x>", false},
        {"<x u='V' r='1'>1</x>", "<x r='1' u='V'>1</x>", false}, // pairwise in document order
        {"<x u='V' r='1'>1</x>", "<x a='v' b='1'>1</x>", true},
        {"<StartCondition>Auto</StartCondition>", "<StartCondition>False</StartCondition>", true},
        {"<startcondition>AUTO</startcondition>", "<x>False</x>", true},
        {"<Other>Auto</Other>", "<Other>False</Other>", false},
    };
    for (const auto& c : cases) {
        // Both documents stay in named variables because the nodes taken from them are handles
        // that own nothing.
        const auto a = parsed(c.a);
        const auto b = parsed(c.b);
        EXPECT_EQ(leafNodesEqual(a->first_child(), b->first_child()), c.equal) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(getCompareValue(parsed("<StartCondition>auto</StartCondition>")->first_child()), "False");
}

TEST(CollectLeafDifferences, PairsChildrenByPosition)
{
    const auto a = parsed("<B><AI0><Range>10</Range><Mode>x</Mode><Tail>1</Tail></AI0>"
                          "<AI1><Range>5</Range><Mode>y</Mode></AI1></B>");
    // Mode differs only in case, which is enough for text. More has no partner in the first tree,
    // so it yields no entry.
    const auto b = parsed("<B><AI0><Range>10</Range><Mode>X</Mode><![CDATA[c]]></AI0>"
                          "<AI1><Range>1</Range><Mode>y</Mode><More>1</More></AI1></B>");
    LeafDifferenceMap differences;
    collectLeafDifferences(a->child("B"), b->child("B"), "Board", true, differences);
    // AI0/Tail meets a CDATA node and is skipped; AI1 stops at a's last child.
    const LeafDifferenceMap expected{
        {"Board/AI0/Mode", {"Board/AI0", "Mode", "x"}},
        {"Board/AI1/Range", {"Board/AI1", "Range", "5"}},
    };
    EXPECT_EQ(differences, expected);

    // Emptied so that the exact comparison sees this call's entries alone.
    differences.clear();
    // With the flag off the given prefix is ignored: the group is AI0, not Board/AI0.
    collectLeafDifferences(a->child("B"), b->child("B"), "Board", false, differences);
    EXPECT_EQ(differences,
              (LeafDifferenceMap{{"AI0/Mode", {"AI0", "Mode", "x"}}, {"AI1/Range", {"AI1", "Range", "5"}}}));

    // With the flag set and no prefix, the group is the leaf's own name.
    const auto x = parsed("<r><x>1</x></r>");
    const auto y = parsed("<r><x>2</x></r>");
    differences.clear();
    collectLeafDifferences(x->child("r"), y->child("r"), "", true, differences);
    EXPECT_EQ(differences, (LeafDifferenceMap{{"x/x", {"x", "x", "1"}}}));
}

TEST(CollectLeafDifferences, ALaterDifferenceOverwritesAnEarlierOne)
{
    // Both g elements produce the key g/v. The first pair writes 1, the second replaces it with 2,
    // and the seeded entry is gone as well.
    const auto a = parsed("<r><g><v>1</v></g><g><v>2</v></g></r>");
    const auto b = parsed("<r><g><v>0</v></g><g><v>0</v></g></r>");
    LeafDifferenceMap differences{{"g/v", {"old", "old", "old"}}};
    collectLeafDifferences(a->child("r"), b->child("r"), "", false, differences);
    EXPECT_EQ(differences, (LeafDifferenceMap{{"g/v", {"g", "v", "2"}}}));
}

TEST(PruneDuplicateLeaves, RemovesRepeatedLeavesOfEqualValue)
{
    // Repeats are matched across separate a and b parents: the trimmed 1 in the second a goes
    // because the first a already has it. The earliest leaf survives, so x stays and X goes.
    const auto document = parsed("<r>"
                                 "<a><b><c>1</c><c>1</c><c>2</c></b></a>"
                                 "<a><b><c> 1 </c><d u='x'/></b></a>"
                                 "<a><b><d u='X'/><d u='y'/></b></a>"
                                 "</r>");
    pruneDuplicateLeaves(document->child("r"));
    // Equal repeats go wherever they stand; other values stay, and so do emptied parents.
    EXPECT_EQ(xpugi::toString(*document, false), "<?xml version=\"1.0\"?><r>"
                                                 "<a><b><c>1</c><c>2</c></b></a>"
                                                 "<a><b><d u=\"x\" /></b></a>"
                                                 "<a><b><d u=\"y\" /></b></a>"
                                                 "</r>");

    // A starting node that is itself a leaf is not removed.
    const auto leaf = parsed("<x>1</x>");
    pruneDuplicateLeaves(leaf->child("x"));
    EXPECT_TRUE(leaf->child("x"));
}

TEST(SetNodeTextByPath, FindsEachPartAnywhereBelowThePreviousOne)
{
    const char* const text = "<Board><Info><AI0/></Info><Channels><ai0><x/><RANGE>old</RANGE></ai0></Channels></Board>";
    // The skip count drops leading path parts: 1 drops B. With 4 of 4 dropped, the starting node
    // itself takes the text and loses its children; 5 exceeds the parts and fails. Names match
    // regardless of case.
    const struct {
        const char* path;
        size_t skip;
        bool set;
        const char* result;
    } cases[] = {
        {"B/AI0/Range", 1, false, nullptr}, // the first AI0 has no Range below it
        {"B/Channels/AI0/Range", 1, true,
         "<Board><Info><AI0 /></Info><Channels><ai0><x /><RANGE>OK</RANGE></ai0></Channels></Board>"},
        {"B/Channels/AI0/Range", 5, false, nullptr},
        {"B/Channels/AI0/Range", 4, true, "<Board>OK</Board>"},
        {"B/Channels/AI", 1, false, nullptr}, // the whole name must match
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, since a successful call alters the tree.
        const auto document = parsed(text);
        EXPECT_EQ(setNodeTextByPath(document->child("Board"), c.path, c.skip, "OK"), c.set) << c.path;
        // A failed call must leave the tree as it was, here in serialized spelling, with a space
        // before the closing slash.
        const std::string unchanged =
            "<Board><Info><AI0 /></Info><Channels><ai0><x /><RANGE>old</RANGE></ai0></Channels></Board>";
        EXPECT_EQ(xpugi::toString(document->child("Board"), false), c.result != nullptr ? c.result : unchanged)
            << c.path;
    }
}

} // namespace xml_tree_compare_test
