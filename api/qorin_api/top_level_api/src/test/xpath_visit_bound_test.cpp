#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "testing/xml_cost_shapes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace xpath_visit_bound_test {

using xml_services_test::evaluated;
using xml_services_test::repeated;
using xml_services_test::selfSteps;

constexpr size_t kSaturated = std::numeric_limits<size_t>::max();

// "<Wide>" with that many empty children.
void makeWide(pugi::xml_document& document, size_t children)
{
    pugi::xml_node wide = document.append_child("Wide");
    for (size_t i = 0; i < children; ++i)
        wide.append_child("p");
}

// A chain of that many nested elements.
void makeChain(pugi::xml_document& document, size_t depth)
{
    pugi::xml_node at = document.root();
    for (size_t i = 0; i < depth; ++i)
        at = at.append_child("c");
}

// A comb: that many levels of "<c><l/><c>...", a "z" at the bottom, which is returned.
pugi::xml_node makeComb(pugi::xml_document& document, size_t levels)
{
    pugi::xml_node at = document.root();
    for (size_t i = 0; i < levels; ++i) {
        at = at.append_child("c");
        at.append_child("l");
    }
    return at.append_child("z");
}

struct Shape {
    const char* name;
    std::function<std::string(size_t)> expression; // with that many steps, branches or terms
};

// The bytes pugixml allocates while one stands: its allocations go through a counting malloc.
class AllocatedBytes {
public:
    AllocatedBytes()
    {
        counted() = 0;
        pugi::set_memory_management_functions(&countingAllocate, deallocate_);
    }
    ~AllocatedBytes() { pugi::set_memory_management_functions(allocate_, deallocate_); }
    AllocatedBytes(const AllocatedBytes&) = delete;
    AllocatedBytes& operator=(const AllocatedBytes&) = delete;

    size_t bytes() const { return counted(); }

private:
    static size_t& counted()
    {
        static size_t bytes = 0;
        return bytes;
    }
    static void* countingAllocate(size_t size)
    {
        counted() += size;
        return std::malloc(size);
    }

    pugi::allocation_function allocate_ = pugi::get_memory_allocation_function();
    pugi::deallocation_function deallocate_ = pugi::get_memory_deallocation_function();
};

// Each step, union branch and count() term walks the children again: the charge grows by at
// least the children's number with each one, however the text nests them.
TEST(XPathEvaluationCost, ChargesEveryStepBranchAndTermForEachNodeItVisits)
{
    constexpr size_t kChildren = 1000;
    pugi::xml_document document;
    makeWide(document, kChildren);
    const XPathDocumentSize size = xpathDocumentSize(document.document_element());
    const Shape shapes[] = {
        {"union", [](size_t n) { return "count(" + repeated("*", "|", n) + ")"; }},
        {"self steps", [](size_t n) { return "count(" + selfSteps(n) + ")"; }},
        {"count terms", [](size_t n) { return repeated("count(*)", "+", n); }},
        {"union of self-step paths", [](size_t n) { return repeated(selfSteps(10), " | ", n); }},
        {"child steps in a union", [](size_t n) { return "count(" + repeated("../Wide/p", "|", n) + ")"; }},
        {"string terms", [](size_t n) { return "concat(" + repeated("string(p)", ",", n + 1) + ")"; }},
    };
    for (const Shape& shape : shapes) {
        const XPathCost some = xpathEvaluationCost(shape.expression(100), size);
        const XPathCost more = xpathEvaluationCost(shape.expression(200), size);
        EXPECT_GE(some.work, 100 * kChildren) << shape.name;
        EXPECT_GE(more.work - some.work, 100 * kChildren) << shape.name;
        EXPECT_LT(more.work, kSaturated) << shape.name;
    }
}

// Each node a step builds is held until the path ends: 16 bytes an entry at least.
TEST(XPathEvaluationCost, ChargesTheMemoryOfEveryNodeSetBuilt)
{
    constexpr size_t kChildren = 1000;
    pugi::xml_document document;
    makeWide(document, kChildren);
    const XPathDocumentSize size = xpathDocumentSize(document.document_element());
    EXPECT_GE(xpathEvaluationCost("count(" + selfSteps(1000) + ")", size).bytes, 1000 * kChildren * 16);
    EXPECT_GE(xpathEvaluationCost("count(" + repeated("*", "|", 1000) + ")", size).bytes, 1000 * kChildren * 16);
    // A string a function makes is held as well.
    EXPECT_GE(xpathEvaluationCost("concat(" + repeated("'0123456789'", ",", 1000) + ")", size).bytes, 10'000u);
}

// lang() and namespace-uri() walk every ancestor of each node they are asked about; a
// comparison of document order walks up the tree and along the siblings.
TEST(XPathEvaluationCost, ChargesTheAncestorsAFunctionWalks)
{
    constexpr size_t kDepth = 2000;
    pugi::xml_document document;
    makeChain(document, kDepth);
    const XPathDocumentSize size = xpathDocumentSize(document);
    for (const char* expression : {"count(.//*[lang('x')])", "count(//*[namespace-uri() = ''])",
                                   "count((//c | //c)[1])", "string(//c | /c)"})
        EXPECT_GE(xpathEvaluationCost(expression, size).work, kDepth * kDepth) << expression;
}

// An axis walk that climbs the tree is charged its climbs from every context: preceding::
// walks up from the context at each parent it passes, D * D / 2 steps from the bottom of a comb D
// levels deep; following:: and ancestor:: climb as far as the context is deep.
TEST(XPathEvaluationCost, ChargesTheClimbsOfEveryAxisWalkFromEveryContext)
{
    constexpr size_t kLevels = 1000;
    pugi::xml_document document;
    const XPathDocumentSize size = xpathDocumentSize(makeComb(document, kLevels));
    const struct {
        const char* expression;
        size_t steps;
    } cases[] = {
        {"count(preceding::*)", kLevels * kLevels / 2},
        {"count(ancestor::*[count(preceding::*) > 0])", kLevels * kLevels * kLevels / 6},
        {"count(//l[count(preceding::*) > 0])", kLevels * kLevels * kLevels / 6},
        {"count(//l[following::*])", kLevels * kLevels / 2},
        {"count(//l[count(ancestor::*) > 0])", kLevels * kLevels / 2},
    };
    for (const auto& c : cases) {
        const XPathCost cost = xpathEvaluationCost(c.expression, size);
        EXPECT_GE(cost.work, c.steps) << c.expression;
        EXPECT_LT(cost.work, kSaturated) << c.expression;
    }
}

// A predicate whose paths stay beside its context walks each node's children and attributes
// once over all the contexts, so that what clients and listings ask stays linear.
TEST(XPathEvaluationCost, PredicatesBesideTheirContextStayLinear)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Board><ChannelProperties/></Board>"));
    pugi::xml_node channels = document.document_element().child("ChannelProperties");
    for (int i = 0; i < 5000; ++i) {
        pugi::xml_node channel = channels.append_child("AI");
        channel.append_attribute("Name") = i;
        channel.append_child("Range").text() = "10";
    }
    const XPathDocumentSize size = xpathDocumentSize(document);
    const size_t linear = 20 * (size.nodes + size.stringValues);
    for (const char* expression :
         {"ChannelProperties/AI[@Name = '17']/Range", "ChannelProperties/*[Range = '10'][1]",
          "count(ChannelProperties/AI[not(@Missing)])", "ChannelProperties/AI[last()]/@Name",
          "//AI[Range and string-length(@Name) > 3]", "sum(//Range) > 10", "ChannelProperties/AI/Range/text()",
          "count(preceding::Range)"})
        EXPECT_LE(xpathEvaluationCost(expression, size).work, linear) << expression;
    // A path that reaches the whole document walks it anew for every context.
    EXPECT_GE(xpathEvaluationCost("ChannelProperties/AI[//Range = '10']", size).work, 5000 * size.nodes);
}

// "<G>" with that many "<g>" of that many empty "<p/>" each.
void makeGroups(pugi::xml_document& document, size_t groups, size_t each)
{
    pugi::xml_node top = document.append_child("G");
    for (size_t i = 0; i < groups; ++i) {
        pugi::xml_node group = top.append_child("g");
        for (size_t j = 0; j < each; ++j)
            group.append_child("p");
    }
}

// A filter puts its set in document order first, unless the set is in it as built: a "//name"
// (or one whose predicates ask for no position) is one step from one node. A sort is charged
// its n log n comparisons of document order, each walking up the tree and along the siblings.
TEST(XPathEvaluationCost, FiltersAreChargedASortOnlyWhereTheSetMayBeOutOfOrder)
{
    constexpr size_t kGroups = 32;
    constexpr size_t kEach = 32;
    constexpr size_t kLeaves = kGroups * kEach;
    pugi::xml_document document;
    makeGroups(document, kGroups, kEach);
    const auto costOf = [&document](const char* expression) {
        return xpathEvaluationCost(expression, xpathDocumentSize(document, xpathTestedNames(expression))).work;
    };
    const XPathDocumentSize size = xpathDocumentSize(document);
    const size_t orderStep = 4 * size.depth + size.width + 1;
    for (const char* sorted : {"(//p)[1]", "(//p)[last()]", "(//*)[last()]", "(//p[not(@x)])[2]", "(/G/g)[3]",
                               "count((//p)[position() > 1])", "(.//p)[1]"})
        EXPECT_LE(costOf(sorted), 16 * size.nodes) << sorted;
    for (const char* unsorted : {"(//p | //p)[1]", "(//g/p)[1]", "(//p[1])[1]", "(//g//p)[last()]", "(/G/g/p)[2]"}) {
        EXPECT_GE(costOf(unsorted), kLeaves * 10 * orderStep) << unsorted;
        EXPECT_LE(costOf(unsorted), kLeaves * 32 * orderStep) << unsorted;
    }
}

// A step is charged no more nodes than pass its test: from the one node of a name, a walk along
// preceding:: or following:: holds what that walk gives, a comparison with another such node
// takes one pair. From every node of a frequent name, each walk's nodes are held until their
// duplicates are dropped, and a comparison takes every pair.
TEST(XPathEvaluationCost, ChargesAStepNoMoreNodesThanPassItsTest)
{
    constexpr size_t kChannels = 2000;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Board><BoardInfo><BoardName>B</BoardName><ID0>1</ID0><ID1>1</ID1>"
                                     "</BoardInfo><ChannelProperties/></Board>"));
    pugi::xml_node channels = document.document_element().child("ChannelProperties");
    for (size_t i = 0; i < kChannels; ++i)
        channels.append_child("AI").append_child("Range").text() = "10";
    const auto costOf = [&document](const char* expression) {
        return xpathEvaluationCost(expression, xpathDocumentSize(document, xpathTestedNames(expression)));
    };
    const XPathDocumentSize size = xpathDocumentSize(document);
    for (const char* fromOne : {"count(//BoardName/preceding::*)", "count(//BoardName/following::*)",
                                "boolean(//ID0 = //ID1)", "count(//ID0/following::Range)", "//BoardName != //ID0"}) {
        const XPathCost cost = costOf(fromOne);
        EXPECT_LE(cost.work, 40 * (size.nodes + size.stringValues)) << fromOne;
        EXPECT_LE(cost.bytes, 256 * size.nodes) << fromOne;
    }
    EXPECT_GE(costOf("count(//Range/preceding::*)").bytes, kChannels * kChannels / 2 * 16);
    EXPECT_GE(costOf("count(//Range/following::Range)").bytes, kChannels * kChannels / 2 * 16);
    EXPECT_GE(costOf("//Range != //Range").work, kChannels * kChannels);
    // A name past the names a measure counts may be any element's.
    std::string manyNames = "count(";
    for (size_t i = 0; i < kMostCountedNames; ++i)
        manyNames += "//N" + std::to_string(i) + " | ";
    EXPECT_GE(costOf((manyNames + "//BoardName/preceding::*)").c_str()).bytes, kChannels * kChannels * 16);
}

// pugixml builds a string value a text node at a time, and copies the string so far whenever
// it outgrows its block: text in many nodes costs it the square of the text's length. Every
// expression that takes string values is charged those copies, whatever else it does with them;
// what pugixml allocates is what it copies into, with a quarter page to spare each time.
TEST(XPathEvaluationCost, ChargesTheCopiesEachStringValueMakes)
{
    // The charge counts a unit for 32 bytes copied, for twice the copies pugixml makes at least;
    // each block it copies into has a quarter page to spare besides.
    constexpr size_t kAllocatedBytesPerUnit = 32;
    const struct {
        const char* name;
        xpugi::DocumentPtr document;
    } shapes[] = {
        {"text in nodes of 1,100 bytes", qn_testing::textInSmallNodes(256U << 10U, 1100)},
        {"text in nodes of 100 bytes", qn_testing::textInSmallNodes(256U << 10U, 100)},
        {"text in one node", qn_testing::textInOneNode(256U << 10U)},
        {"a deep chain", qn_testing::chainOf(2000)},
    };
    const char* const expressions[] = {
        "string(/)",
        "concat(/, /)",
        "string-length(/) + string-length(/)",
        "normalize-space(/)",
        "substring(/, 2)",
        "substring-before(/, 'x')",
        "substring-after(/, 't')",
        "translate(/, 't', 'u')",
        "contains(/, 'x')",
        "starts-with(/, 'x')",
        "number(/)",
        "sum(//node())",
        "/ = 'x'",
        "//node() < 1",
        "/ = /",
        "count(//*[. = 'x'])",
        "count(//node()[string-length() > 5])",
        "string(//node())",
        "boolean(//*[. = 'x'])",
    };
    for (const auto& shape : shapes) {
        const pugi::xml_node root = shape.document->document_element();
        const XPathDocumentSize size = xpathDocumentSize(root);
        for (const char* expression : expressions) {
            const pugi::xpath_query query(expression);
            const XPathCost cost = xpathEvaluationCost(expression, size);
            const AllocatedBytes allocated;
            evaluated(query, root);
            EXPECT_LE(allocated.bytes(), kAllocatedBytesPerUnit * cost.work)
                << expression << " over " << shape.name << ", charged " << cost.work;
        }
    }
}

// namespace-uri() compares the prefix of the node's name with the names of its ancestors'
// attributes as far as they agree, local-name() looks for the prefix's end: long names cost in
// their bytes, 32 of them in the time of a unit of work.
TEST(XPathEvaluationCost, ChargesTheNameBytesNamespaceLookupsCompare)
{
    const std::string stem(1000, 'q');
    pugi::xml_document prefixes;
    pugi::xml_node root = prefixes.append_child("r");
    for (int i = 0; i < 100; ++i)
        root.append_attribute(("xmlns:p" + stem + std::to_string(i)).c_str()) = "urn:x";
    for (int i = 0; i < 100; ++i)
        root.append_child(("p" + stem + std::to_string(i) + ":e").c_str());
    // Each of the 100 children against each of the 100 declarations, a thousand bytes apiece.
    EXPECT_GE(xpathEvaluationCost("count(//*[namespace-uri() = 'x'])", xpathDocumentSize(prefixes)).work,
              100 * 100 * stem.size() / 32);

    pugi::xml_document longName;
    pugi::xml_node named = longName.append_child((std::string(100'000, 'n') + ":e").c_str());
    for (int i = 0; i < 1000; ++i)
        named.append_child("c");
    // The root's name looked through for each of the thousand children.
    EXPECT_GE(xpathEvaluationCost("count(//*[local-name(/*) = 'x'])", xpathDocumentSize(longName)).work,
              1000 * 100'000 / 32);
}

TEST(XPathEvaluationCost, TextsThatDoNotParseOrNestTooDeeplySaturate)
{
    const XPathDocumentSize size {
        .nodes = 10, .stringValues = 10, .depth = 2, .width = 5, .ancestry = 2, .textBytes = 10, .named = {}};
    const std::string tooDeep = std::string(100, '(') + "1" + std::string(100, ')');
    for (const std::string& expression : {std::string(), std::string("a/["), std::string("'open"), std::string("a b"),
                                          std::string("unknown(1)"), std::string("count(1)"), std::string("1[1]"),
                                          std::string("concat('a')"), tooDeep}) {
        const XPathCost cost = xpathEvaluationCost(expression, size);
        EXPECT_EQ(cost.work, kSaturated) << expression;
        EXPECT_EQ(cost.bytes, kSaturated) << expression;
    }
    // The text ends at its first zero byte, as for the compiler.
    EXPECT_LT(xpathEvaluationCost(std::string("a\0[", 3), size).work, kSaturated);
    EXPECT_LT(xpathEvaluationCost(std::string(20, '(') + "1" + std::string(20, ')'), size).work, kSaturated);
}

// Operator names, name tests and multiplication read by the token before them.
TEST(XPathEvaluationCost, ReadsTheLanguagesLexicalRules)
{
    const XPathDocumentSize size {
        .nodes = 10, .stringValues = 10, .depth = 2, .width = 5, .ancestry = 2, .textBytes = 10, .named = {}};
    for (const char* expression :
         {"and/or", "div div div", "*[* * *]", "mod mod mod", "a-b", "-a", "@*", "child :: *", "../..", ".//@x",
          "processing-instruction('x')", "comment() | text() | node()", "ns:a/ns:*", "'a' != \"b\"", "1.5 <= .5",
          "a[1][b][last()]", "(a | b)[2]/c", "$v", "id('a')/b", "substring('abc', 2, 1)", "translate(a, 'ab', 'c')",
          "true() or false() and not(boolean(1))", "floor(1) + ceiling(1) - round(1) * number() mod 2",
          "local-name() = name(..)", "normalize-space() = string()", "starts-with(a, contains(b, 'c'))",
          "substring-before(a, 'b') = substring-after(a, 'b')", "lang('en')", "position() = last()"})
        EXPECT_LT(xpathEvaluationCost(expression, size).work, kSaturated) << expression;
}

TEST(XPathDocumentSize, CountsNodesStringValuesAndTheTreesShape)
{
    pugi::xml_document doc;
    const char* text = "<a x='1' y='22'><b z='3'/>text<!--c--></a>";
    ASSERT_TRUE(doc.load_string(text, pugi::parse_default | pugi::parse_comments));
    // The document node, a, b, the text and the comment, and three attributes.
    const XPathDocumentSize size = xpathDocumentSize(doc.child("a").child("b"));
    EXPECT_EQ(size.nodes, 8u);
    // Each node counts once for itself and once for each element around it, with its bytes:
    // document 1, a 1, b 2, "text" 2 * 5, comment 2 * 2; attributes by their values 2 + 3 + 2.
    EXPECT_EQ(size.stringValues, 1u + 1 + 2 + 10 + 4 + 7);
    EXPECT_EQ(size.depth, 3u);                    // document, a, b
    EXPECT_EQ(size.width, 5u);                    // a: three children, two attributes
    EXPECT_EQ(size.ancestry, 1u + 3 + 2);         // b and its attribute, a and its, the document
    EXPECT_EQ(size.textBytes, 5u + 4 + 4 + 1); // names a x y b z, values 1 22 3, the text, the comment
    EXPECT_EQ(size.parents, 2u);                  // the document and a
    EXPECT_EQ(size.stringValueNodes, 1u + 1 + 2 + 2 + 2 + 3);
    EXPECT_EQ(xpathDocumentSize(doc).nodes, 8u);

    // Nested elements: the text at the bottom is part of every element's string value.
    pugi::xml_document nested;
    ASSERT_TRUE(nested.load_string("<a><a><a>xyz</a></a></a>"));
    EXPECT_EQ(xpathDocumentSize(nested).stringValues, 1u + 1 + 2 + 3 + 4 * 4);
    EXPECT_EQ(xpathDocumentSize(nested).depth, 5u);
    EXPECT_EQ(xpathDocumentSize(nested).parents, 4u);
    pugi::xml_document empty;
    EXPECT_EQ(xpathDocumentSize(empty).nodes, 1u);
    EXPECT_EQ(xpathDocumentSize(empty).depth, 1u);
    EXPECT_EQ(xpathDocumentSize(empty).documentCopies, 0u);
}

TEST(XPathDocumentSize, CountsTheNamesThatNamespaceLookupsCompare)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a xmlns:p='u' y='1'><p:bb zzz='3'/><c/></a>"));
    const XPathDocumentSize size = xpathDocumentSize(doc);
    EXPECT_EQ(size.longestName, 7u);   // xmlns:p
    EXPECT_EQ(size.ancestryNames, 11u); // at p:bb: its zzz, and a's xmlns:p and y
}

// Elements, attributes and text nodes, and of each name asked for its elements and attributes:
// the first sixteen distinct names.
TEST(XPathDocumentSize, CountsTheNodesOfEachNameAskedFor)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a x='1'><b x='2' y='3'/><b/>text<c/><![CDATA[d]]></a>"));
    std::vector<std::string> others;
    for (size_t i = 0; i < kMostCountedNames; ++i)
        others.push_back(fmt::format("n{}", i));
    std::vector<std::string_view> names = {"b", "x", "z", "b"};
    names.insert(names.end(), others.begin(), others.end());
    const XPathDocumentSize size = xpathDocumentSize(doc.child("a").child("c"), names);
    EXPECT_EQ(size.elements, 4u);
    EXPECT_EQ(size.attributes, 3u);
    EXPECT_EQ(size.texts, 2u);
    EXPECT_EQ(size.documentChildren, 1u);
    ASSERT_EQ(size.named.size(), kMostCountedNames);
    EXPECT_EQ(size.named[0].name, "b");
    EXPECT_EQ(size.named[0].elements, 2u);
    EXPECT_EQ(size.named[0].attributes, 0u);
    EXPECT_EQ(size.named[1].name, "x");
    EXPECT_EQ(size.named[1].elements, 0u);
    EXPECT_EQ(size.named[1].attributes, 2u);
    EXPECT_EQ(size.named[2].elements + size.named[2].attributes, 0u);
    EXPECT_EQ(size.named.back().name, others[kMostCountedNames - 4]);
}

// Each element's string value is built from its text nodes one at a time: one text node is
// used where it lies, each further one is copied in and may move the string so far, once at most.
TEST(XPathDocumentSize, CountsTheCopiesOfEachStringValue)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><p>ab<b/>cd</p>ef<q>g</q></r>"));
    const XPathDocumentSize size = xpathDocumentSize(doc);
    // p: 4 bytes in 2 nodes, "ab" moved at "cd". r and the document: 7 bytes in 4 nodes, moved
    // twice at most (the second move leaves room for far more), the whole string each time; q:
    // one node. Each move copies up to 8 bytes of alignment besides.
    const size_t p = 4 + (2 + 8);
    const size_t r = 7 + 2 * (7 + 8);
    EXPECT_EQ(size.valueCopies, p + r + r);
    EXPECT_EQ(size.documentCopies, r);
    EXPECT_EQ(stringValueCopies({7, 4, 2 + 4 + 6}), r);
    EXPECT_EQ(stringValueCopies({1U << 20U, 1, 0}), 0u);
}

// What pugixml allocates as it builds the document's string value (each block it copies the
// string into, and the block's spare) stays within the copies counted and the spare of each move;
// and the count is no more than a few times what pugixml really does.
TEST(XPathDocumentSize, StringValueCopiesBoundWhatPugixmlCopies)
{
    constexpr size_t kBytes = 256U << 10U;
    for (const size_t nodeBytes : {1U, 8U, 100U, 500U, 1016U, 1017U, 1024U, 1100U, 2034U, 5000U}) {
        SCOPED_TRACE(nodeBytes);
        const xpugi::DocumentPtr document = qn_testing::textInSmallNodes(kBytes, nodeBytes);
        const XPathDocumentSize size = xpathDocumentSize(*document);
        const pugi::xpath_query query("string(/)");
        size_t length = 0;
        size_t allocated = 0;
        {
            const AllocatedBytes counting;
            length = query.evaluate_string(*document).size();
            allocated = counting.bytes();
        }
        ASSERT_GE(length, kBytes);
        EXPECT_LE(allocated, size.documentCopies + 2 * length + (64U << 10U));
        EXPECT_LE(size.documentCopies, 8 * allocated);
    }
}

} // namespace xpath_visit_bound_test
