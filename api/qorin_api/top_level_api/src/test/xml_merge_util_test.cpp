/*
 * Checks merging a general XML tree with an overriding one, and unrolling elements that carry
 * BlockCnt into numbered copies. Inputs come from two fixture files or from inline text, and
 * results are compared as printed XML, since that shows order, attributes and text at once. Many
 * tests also print the inputs before the call and compare them afterwards, because a merge into a
 * new document or a refused call must leave its sources alone. Node handles passed to
 * replaceGeneralNode and expandBlockCnt can come back pointing elsewhere, so tests check the
 * handle as well as the tree. The last group reads the developer log and pins exact messages and
 * their order at a chosen log level.
 */
#include "qorin_api/top_level_api/src/xml_merge_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <sstream>

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi_document.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

namespace xml_merge_util_test {

using xml_services_test::nestedElements;
using xml_services_test::parsed;

// An unreadable file records a failure and yields an empty document instead of null, so callers
// can dereference the result. Their case loops then run zero times and the final count check fails
// too.
xpugi::DocumentPtr fixture(const char* name)
{
    const std::string path = (std::filesystem::path(QN_XML_SERVICES_TEST_DATA) / name).string();
    auto document = OpenXML(path);
    if (!document)
        ADD_FAILURE() << "cannot read " << path;
    return document ? document : xpugi::newDocument();
}

TEST(MergeAllToDocument, FixtureCases)
{
    const auto cases = fixture("merge_cases.xml");
    int count = 0;
    for (const pugi::xml_node c : cases->child("MergeCases").children("Case")) {
        ++count;
        const pugi::xml_node general = c.child("General");
        const pugi::xml_node subType = c.child("SubType");
        // Both sides are printed before the merge so that the checks after it can show that
        // neither source was changed.
        const std::string generalBefore = xpugi::toString(general, false);
        const std::string subTypeBefore = xpugi::toString(subType, false);

        const auto merged = mergeAllToDocument(general, subType);
        ASSERT_NE(merged, nullptr);
        const pugi::xml_node properties = merged->document_element();
        EXPECT_STREQ(properties.name(), "Properties");
        // Only the children are compared: the merged root is named Properties while the fixture's
        // element is named Expected.
        EXPECT_EQ(xpugi::childrenToString(properties), xpugi::childrenToString(c.child("Expected")))
            << c.attribute("name").value();
        EXPECT_EQ(xpugi::toString(general, false), generalBefore) << c.attribute("name").value();
        EXPECT_EQ(xpugi::toString(subType, false), subTypeBefore) << c.attribute("name").value();
    }
    // The loop passes trivially when the fixture holds no cases, so the exact number is pinned;
    // adding a case to the file means changing it here.
    EXPECT_EQ(count, 11);
}

// Two null nodes are valid input: the result is a document with a bare root, not a null pointer.
TEST(MergeAllToDocument, EmptySidesGiveAnEmptyProperties)
{
    const auto merged = mergeAllToDocument(xpugi::xml_element(), xpugi::xml_element());
    EXPECT_EQ(xpugi::toString(*merged, false), "<?xml version=\"1.0\"?><Properties />");
}

// Runs one merge under several element names and expects the same structure each time. The odd
// names hold colons in places where a name used inside an XPath query would not parse, so matching
// elements must not depend on such a query.
TEST(MergeAllToDocument, NamesNoQueryCouldHoldMergeLikeAnyOther)
{
    const auto renamed = [](std::string text, const std::string& from, const std::string& to) {
        // The search resumes behind the inserted text, so a replacement that contains the searched
        // text could not make the loop run forever.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    const std::string sides = "<R><G><A><C><B/></C><Zq k='1'/></A></G><S><A><Zq k='1'>v</Zq><Zq k='2'/><N/></A></S></R>";
    const auto merge = [&](const std::string& name) {
        const auto document = parsed(renamed(sides, "Zq", name));
        const auto merged = mergeAllToDocument(document->child("R").child("G"), document->child("R").child("S"));
        // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // lambda that returns a string; the null case is therefore handled in the return.
        EXPECT_NE(merged, nullptr) << name;
        return merged ? xpugi::toString(*merged, false) : std::string();
    };
    const std::string reference = merge("Zq");
    // The reference must hold the element that exists only on the overriding side. Without this
    // check, a merge that dropped it under each name would still compare equal.
    ASSERT_NE(reference.find("<Zq k=\"2\""), std::string::npos) << reference;
    // A print mends the colons a namespace-aware reader refuses.
    for (const auto& [name, printed] : {std::pair {"x:", "x_"}, std::pair {"a::b", "a__b"}})
        EXPECT_EQ(merge(name), renamed(reference, "Zq", printed)) << name;
}

// The four calls append to the same target, so the expected text reads in call order: nothing for
// two null sides, then base, then override, then the merge of both. That last merge is the
// override alone; the base's k attribute is not carried over.
TEST(MergeNodes, AppendsTheMergeOfEitherSide)
{
    const auto sides = parsed("<r><base k='1'><a>1</a></base><override><a>2</a></override></r>");
    const auto target = parsed("<t><first/></t>");
    const xpugi::xml_element base = sides->child("r").child("base");
    const xpugi::xml_element override = sides->child("r").child("override");
    const pugi::xml_node t = target->child("t");

    mergeNodes(xpugi::xml_element(), xpugi::xml_element(), t);
    mergeNodes(base, xpugi::xml_element(), t);
    mergeNodes(xpugi::xml_element(), override, t);
    mergeNodes(base, override, t);
    // Both sides hold only leaves: the override takes the base's place whole.
    EXPECT_EQ(xpugi::childrenToString(t), "<first /><base k=\"1\"><a>1</a></base><override><a>2</a></override>"
                                          "<override><a>2</a></override>");
    EXPECT_EQ(xpugi::toString(sides->child("r"), false),
              "<r><base k=\"1\"><a>1</a></base><override><a>2</a></override></r>");
}

// The first argument is a handle taken by reference. When both nodes hold only leaves, the handle
// is pointed at the override and the tree stays as it is; otherwise the override is merged into
// the node in place and the handle stays.
TEST(ReplaceGeneralNode, RedirectsOnlyWhenBothHoldOnlyLeaves)
{
    const auto document = parsed("<r><leafs><a>1</a></leafs><deep><s><a>1</a></s></deep><o><a>2</a></o></r>");
    const pugi::xml_node r = document->child("r");
    pugi::xml_node handle = r.child("leafs");
    replaceGeneralNode(handle, r.child("o"));
    EXPECT_EQ(handle, r.child("o"));
    EXPECT_EQ(xpugi::toString(r.child("leafs"), false), "<leafs><a>1</a></leafs>");

    // The child s has a child of its own, so deep is not leaf-only: the override's a finds no
    // partner there and is appended after s.
    handle = r.child("deep");
    replaceGeneralNode(handle, r.child("o"));
    EXPECT_EQ(handle, r.child("deep"));
    EXPECT_EQ(xpugi::toString(handle, false), "<deep><s><a>1</a></s><a>2</a></deep>");

    // A null handle stays null; it is not redirected to the override.
    pugi::xml_node empty;
    replaceGeneralNode(empty, r.child("o"));
    EXPECT_FALSE(empty);
}

TEST(ExpandBlockCnt, FixtureCases)
{
    const auto cases = fixture("block_cases.xml");
    int count = 0;
    for (const pugi::xml_node c : cases->child("BlockCases").children("Case")) {
        ++count;
        pugi::xml_node input = c.child("Input");
        EXPECT_TRUE(expandBlockCnt(input));
        // Input carries no block of its own, so the handle must still name the same node although
        // its children were rebuilt.
        EXPECT_EQ(input, c.child("Input"));
        EXPECT_EQ(xpugi::childrenToString(input), xpugi::childrenToString(c.child("Expected")))
            << c.attribute("name").value();
    }
    EXPECT_EQ(count, 7);
}

// When the start node itself is a block, the original element is replaced, so the caller's handle
// must be moved to a node that still exists: the last copy, A1 for a count of 2.
TEST(ExpandBlockCnt, AStartNodeThatIsABlockMovesTheHandle)
{
    const auto document = parsed("<r><A BlockCnt='2'><b BlockSuffix='1'/></A><Z/></r>");
    pugi::xml_node start = document->child("r").child("A");
    EXPECT_TRUE(expandBlockCnt(start));
    EXPECT_STREQ(start.name(), "A1");
    EXPECT_EQ(xpugi::childrenToString(document->child("r")), "<A0><b0 /></A0><A1><b1 /></A1><Z />");

    // A count of 0 removes the element and leaves no copy to point at, so the handle moves to the
    // parent.
    pugi::xml_node removed = document->child("r").child("Z");
    removed.append_attribute("BlockCnt") = "0";
    EXPECT_TRUE(expandBlockCnt(removed));
    EXPECT_EQ(removed, document->child("r"));

    pugi::xml_node empty;
    EXPECT_TRUE(expandBlockCnt(empty));
}

// Counts above 65536 leave that block as it stands, its nested blocks included, yet the call
// returns true and still expands its siblings. Here A keeps its inner B with BlockCnt 2, while C
// becomes C0 to C65535.
TEST(ExpandBlockCnt, AnOversizedCountLeavesTheBlockAlone)
{
    const auto document = parsed("<r><A BlockCnt='100000000'><B BlockCnt='2'/></A><C BlockCnt='65536'/></r>");
    pugi::xml_node r = document->child("r");
    EXPECT_TRUE(expandBlockCnt(r));
    // The bound itself is allowed.
    const std::string untouched = "<A BlockCnt=\"100000000\"><B BlockCnt=\"2\" /></A>";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that avoids spelling out all 65536 copies.
    EXPECT_EQ(xpugi::childrenToString(r).rfind(untouched + "<C0 /><C1 />", 0), 0u);
    // One untouched A plus the 65536 copies of C.
    EXPECT_EQ(xpugi::childCount(r), 1u + 65536u);
    EXPECT_TRUE(r.child("C65535"));
}

// The document as pugixml prints it, a repeated attribute included (the library's print leaves
// a repeat out).
std::string withRepeats(const pugi::xml_document& document)
{
    std::ostringstream text;
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return text.str();
}

// With a repeated attribute the first occurrence decides: counts of 2 and 5 with starts of 1 and 9
// give x1 and x2. Repeats must also vanish from the copies, or a leftover BlockCnt would become
// the first one and trigger another expansion on the next call.
TEST(ExpandBlockCnt, RepeatedBlockAttributesAreReadByTheFirstAndNoneIsLeftOnACopy)
{
    struct Case {
        const char* input;
        const char* expanded;
    };
    const Case cases[] = {
        {"<x BlockCnt=\"1\" BlockCnt=\"\" BlockCnt=\"y\"/>", "<x0/>"},
        {"<x BlockCnt=\"2\" BlockStart=\"1\" a=\"k\" BlockStart=\"9\" BlockSuffix=\"1\" BlockSuffix=\"\" "
         "z=\"[BlockIndex]\" BlockCnt=\"5\"/>",
         "<x1 a=\"k\" z=\"1\"/><x2 a=\"k\" z=\"2\"/>"},
        // Not a block by its first count, but a copy of its block, which keeps no count.
        {"<A BlockCnt=\"2\"><b BlockCnt=\"\" BlockCnt=\"3\" BlockRelativeIndex=\"1\" BlockRelativeIndex=\"0\"/></A>",
         "<A0><b/></A0><A1><b/></A1>"},
        // Not a block and no copy: left as it stands.
        {"<r><E BlockCnt=\"\" BlockCnt=\"3\"/></r>", "<r><E BlockCnt=\"\" BlockCnt=\"3\"/></r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto document = parsed(c.input);
        pugi::xml_node root = document->document_element();
        ASSERT_TRUE(expandBlockCnt(root));
        EXPECT_EQ(withRepeats(*document), c.expanded);
        // Expanding a top-level block can leave several top-level elements, such as x1 and x2, so
        // each is expanded again. The successor is fetched first because the call may replace the
        // node it is given.
        for (pugi::xml_node node = document->first_child(); node;) {
            const pugi::xml_node next = node.next_sibling();
            pugi::xml_node again = node;
            ASSERT_TRUE(expandBlockCnt(again));
            node = next;
        }
        EXPECT_EQ(withRepeats(*document), c.expanded) << "a second expansion changes nothing";
    }
}

// Runs the call on a thread whose stack is a fraction of the usual 8 MiB.
template <class Call>
void onSmallStack(Call call)
{
    // Half a MiB makes recursion per nesting level likely to overflow, where the usual stack could
    // hide it.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    // pthread_create takes a plain function pointer, which only a lambda without captures converts
    // to; the callable therefore travels through the void argument.
    const auto run = [](void* argument) -> void* {
        (*static_cast<Call*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &call), 0);
    // The thread holds a pointer to the local parameter, so it must finish before this function
    // returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(ExpandBlockCnt, NestedBlocksNeedNoStackPerLevel)
{
    // Each level copies the levels below it once: 1000 levels stay inside the budget.
    constexpr int kLevels = 1000;
    // Copying each level with all those below it adds up to 1000 + 999 + ... + 1 = 500,500 nodes,
    // under the limit of 2,000,000.
    const auto document = parsed("<r>" + nestedElements(kLevels, "b", " BlockCnt='1' BlockStart='4' v='[BlockIndex]'") +
                                 "</r>");
    pugi::xml_node r = document->child("r");
    onSmallStack([&] { EXPECT_TRUE(expandBlockCnt(r)); });
    int levels = 0;
    // Goes down one child at a time. With a count of 1 and a start of 4, each level must be a
    // single b4 whose placeholder became 4; a sibling would mean an extra copy.
    for (pugi::xml_node node = r.first_child(); node; node = node.first_child(), ++levels) {
        ASSERT_STREQ(node.name(), "b4") << levels;
        ASSERT_STREQ(node.attribute("v").value(), "4") << levels;
        ASSERT_FALSE(node.next_sibling());
    }
    EXPECT_EQ(levels, kLevels);
}

// The limit applies to the whole call, not to each block. In the third case A alone would need few
// nodes, but C needs 1024 * 2049 = 2,098,176, and A must stay unexpanded as well. The first case
// needs 65536 * 65537 nodes, more than 32 bits can count. The 3000 nested levels add up to
// 4,501,500.
TEST(ExpandBlockCnt, WorkPastTheBudgetFailsAndChangesNothing)
{
    const std::string cases[] = {
        "<A BlockCnt='65536'><B BlockCnt='65536'/></A>",
        // 2048 copies of A holding 1024 copies of B: 2048 * 1025 nodes.
        "<A BlockCnt='2048'><B BlockCnt='1024'/></A>",
        "<A BlockCnt='2'><B BlockCnt='2'/></A><C BlockCnt='1024'><D BlockCnt='2048'/></C>",
        // Each level copies all levels below it.
        nestedElements(3000, "b", " BlockCnt='1'"),
    };
    for (const std::string& text : cases) {
        const auto document = parsed("<r>" + text + "</r>");
        pugi::xml_node r = document->child("r");
        const std::string before = xpugi::toString(*document, false);
        EXPECT_FALSE(expandBlockCnt(r)) << text.substr(0, 80);
        // A refusal must not move the handle either.
        EXPECT_EQ(r, document->child("r"));
        EXPECT_EQ(xpugi::toString(*document, false), before) << text.substr(0, 80);
    }
}

// Depth is counted below the node passed in, so part itself is not included. One level past the
// limit on either side is enough for a null result, even if the other side is within it.
TEST(MergeAllToDocument, NestingPastTheLimitIsRefused)
{
    // S and x account for two of the levels, hence the subtraction; levels must be at least 2.
    const auto leafAt = [](size_t levels, const char* value) {
        // S, the a elements and x: levels element levels below part.
        return parsed("<part><S>" + nestedElements(levels - 2, "a", "", std::string("<x>") + value + "</x>") +
                      "</S></part>");
    };
    // At the limit the merge reaches the deepest level as usual.
    const auto general = leafAt(kMaxMergeDepth, "1");
    const auto subType = leafAt(kMaxMergeDepth, "2");
    const auto merged = mergeAllToDocument(general->child("part"), subType->child("part"));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(xpugi::toString(merged->child("Properties"), false),
              "<Properties><S>" + nestedElements(kMaxMergeDepth - 2, "a", "", "<x>2</x>") + "</S></Properties>");

    const auto deepGeneral = leafAt(kMaxMergeDepth + 1, "1");
    const auto deepSubType = leafAt(kMaxMergeDepth + 1, "2");
    const auto tooDeep = leafAt(5000, "2");
    EXPECT_EQ(mergeAllToDocument(general->child("part"), deepSubType->child("part")), nullptr);
    EXPECT_EQ(mergeAllToDocument(deepGeneral->child("part"), subType->child("part")), nullptr);
    EXPECT_EQ(mergeAllToDocument(general->child("part"), tooDeep->child("part")), nullptr);

    // mergeNodes returns no status, so a refusal shows only in the target staying empty.
    // replaceGeneralNode likewise leaves both the handle and the tree as they were.
    const auto target = parsed("<t/>");
    mergeNodes(general->child("part").child("S"), tooDeep->child("part").child("S"), target->child("t"));
    EXPECT_EQ(xpugi::toString(target->child("t"), false), "<t />");
    pugi::xml_node result = general->child("part").child("S");
    const std::string before = xpugi::toString(*general, false);
    replaceGeneralNode(result, tooDeep->child("part").child("S"));
    EXPECT_EQ(result, general->child("part").child("S"));
    EXPECT_EQ(xpugi::toString(*general, false), before);
}

TEST(UpdateBlockElements, ReplacesEveryPlaceholderOccurrence)
{
    const auto document = parsed("<c a='[BlockIndex]-[BlockIndex]/[BlockRelativeIndex]' BlockCnt='1' BlockStart='1'"
                                 " BlockSuffix='no' BlockRelativeIndex='false'>"
                                 "$BlockIndex$BlockIndex<![CDATA[$BlockRelativeIndex]]><d/></c>");
    // The relative index is the index minus the first value: 3 - (-2) = 5. Attributes, text and
    // CDATA are all substituted, the element takes the index as a suffix, and the block attributes
    // are dropped, while the child d keeps its name.
    updateBlockElements(document->child("c"), BlockInfo{-2, 3});
    EXPECT_EQ(xpugi::toString(document->child("c3"), false),
              "<c3 a=\"3-3/5\">33<![CDATA[5]]><d /></c3>");
}

} // namespace xml_merge_util_test

namespace xml_merge_util_test {

using ::testing::ElementsAre;

// Sends log output to files that the tests read back. The level is left to each test, which sets
// it before the calls it checks, since the level decides which lines appear.
class MergeLog : public log_test::LogFiles {
protected:
    void SetUp() override { log_test::setUp(cmdLog, 0, devLog, 0); }
};

// The expected list is complete and ordered. With both sides missing, mergeNodes reports the error
// and still goes on to replaceGeneralNode, which reports its own, so two nested entries and exits
// appear.
TEST_F(MergeLog, EmptySidesAreErrors)
{
    uni::log::setLogLevel(uni::log::LogOnError);
    const auto target = parsed("<t/>");
    mergeNodes(xpugi::xml_element(), xpugi::xml_element(), target->child("t"));
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre("Entering mergeNodes( xpugi::xml_element pBaseNode = *NA*, "
                            "xpugi::xml_element pOverrideNode = *NA*,) : Neither Base nor OverrideNode given",
                            "Entering replaceGeneralNode( pugi::xml_node pResultNode = *NA*, "
                            "pugi::xml_node pOverrideNode = *NA*,) : pResultNode == NULL || pOverrideNode == NULL",
                            "... exiting replaceGeneralNode.", "... exiting mergeNodes."));
}

// G is merged in place because its children have children; S and T are each replaced whole, so T
// loses x and gains y. Each replacement logs two lines, and only the first line of the call
// carries the entry text.
TEST_F(MergeLog, DebugStepsOfAMerge)
{
    uni::log::setLogLevel(uni::log::LogDeveloperDebug);
    const auto sides = parsed("<r><G><S><a>1</a></S><T><x/></T></G><O><S><a>2</a></S><T><y/></T></O></r>");
    pugi::xml_node result = sides->child("r").child("G");
    replaceGeneralNode(result, sides->child("r").child("O"));
    EXPECT_EQ(xpugi::toString(result, false), "<G><S><a>2</a></S><T><y /></T></G>");
    // Both children hold only leaves; the messages carry the entry text of the call they belong to.
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre("Entering replaceGeneralNode( pugi::xml_node pResultNode = G, pugi::xml_node pOverrideNode = O,) : "
                            "Found a Target Node with Leafs only",
                            " Target has only Leafes - so simply replace it", "Found a Target Node with Leafs only",
                            " Target has only Leafes - so simply replace it", "... exiting replaceGeneralNode."));
}

// At this level entry and exit are logged even when a call has nothing to report, so the entry
// line ends after its colon. A null node is printed as *NA*.
TEST_F(MergeLog, EntryTraceOfTheDocumentLevelCalls)
{
    uni::log::setLogLevel(uni::log::LogFuncCalls);
    const auto general = parsed("<General/>");
    pugi::xml_node node = general->child("General");
    mergeAllToDocument(node, xpugi::xml_element());
    expandBlockCnt(node);
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre("Entering mergeAllToDocument( xpugi::xml_element pGeneralNode = General, "
                            "xpugi::xml_element pSubTypeNode = *NA*,) : ",
                            "... exiting mergeAllToDocument.", "Entering expandBlockCnt( pugi::xml_node pNode = General,) : ",
                            "... exiting expandBlockCnt."));
}

// Both refusals name the node and the limit. The general side alone is too deep here, which shows
// that depth is checked even when the other side is null.
TEST_F(MergeLog, RefusedWorkIsNamed)
{
    uni::log::setLogLevel(uni::log::LogOnError);
    const auto document = parsed("<r><A BlockCnt='65536'><B BlockCnt='65536'/></A></r>");
    pugi::xml_node r = document->child("r");
    expandBlockCnt(r);
    const auto deep = parsed("<part>" + nestedElements(kMaxMergeDepth + 1, "a", "") + "</part>");
    mergeAllToDocument(deep->child("part"), xpugi::xml_element());
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre("Entering expandBlockCnt( pugi::xml_node pNode = r,) : "
                            "Blocks below r would create more than 2000000 nodes: nothing expanded",
                            "... exiting expandBlockCnt.",
                            "Entering mergeAllToDocument( xpugi::xml_element pGeneralNode = part, "
                            "xpugi::xml_element pSubTypeNode = *NA*,) : part is nested deeper than 256 levels: merge refused",
                            "... exiting mergeAllToDocument."));
}

// Skipping one oversized block is logged without entry or exit lines, unlike refusing the whole
// expansion; the message names the element and its count.
TEST_F(MergeLog, AnOversizedBlockIsNamed)
{
    uni::log::setLogLevel(uni::log::LogOnError);
    const auto document = parsed("<r><A BlockCnt='70000'/></r>");
    pugi::xml_node r = document->child("r");
    expandBlockCnt(r);
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre("BlockCnt 70000 of A is above 65536: block not expanded"));
}

} // namespace xml_merge_util_test
