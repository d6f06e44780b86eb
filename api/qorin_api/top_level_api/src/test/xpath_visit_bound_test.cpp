#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/test/xpath_sort_adversary.h"
#include "testing/xml_cost_shapes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <bit>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace xpath_visit_bound_test {

using xml_services_test::evaluated;
using xml_services_test::repeated;
using xml_services_test::selfSteps;
using xpath_sort_adversary::documentOrder;
using xpath_sort_adversary::orderWorkOf;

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
// comparison of document order walks up the tree from both nodes.
TEST(XPathEvaluationCost, ChargesTheAncestorsAFunctionWalks)
{
    constexpr size_t kDepth = 2000;
    pugi::xml_document document;
    makeChain(document, kDepth);
    const XPathDocumentSize size = xpathDocumentSize(document);
    for (const char* expression : {"count(.//*[lang('x')])", "count(//*[namespace-uri() = ''])",
                                   "count((//c | //c)[last()])"})
        EXPECT_GE(xpathEvaluationCost(expression, size).work, kDepth * kDepth) << expression;
    // The first of the deepest and the top one: one comparison, up the whole chain.
    EXPECT_GE(xpathEvaluationCost("string((//c)[last()] | /c)", size).work, 2 * kDepth);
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
// once over all the contexts, so that what listings ask stays linear.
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

// That many "<g>" of that many "<p x='...'/>" each, below "<G>"; nested, each "<g>" holds the
// next one before its "<p/>", so that the "g" elements lie within each other.
void makeGroups(pugi::xml_document& document, size_t groups, size_t each, bool nested = false)
{
    std::vector<pugi::xml_node> made;
    pugi::xml_node at = document.append_child("G");
    for (size_t i = 0; i < groups; ++i)
        made.push_back((nested && !made.empty() ? made.back() : at).append_child("g"));
    for (pugi::xml_node group : made)
        for (size_t j = 0; j < each; ++j)
            group.append_child("p").append_attribute("x") = j;
}

// That many elements of that name below the parent, each of that many attributes "a0", "a1"...
void appendKeys(pugi::xml_node parent, const char* name, size_t count, size_t attributes)
{
    for (size_t i = 0; i < count; ++i) {
        pugi::xml_node key = parent.append_child(name);
        for (size_t a = 0; a < attributes; ++a)
            key.append_attribute(fmt::format("a{}", a).c_str()) = a;
    }
}

bool inDocumentOrder(const pugi::xpath_node_set& nodes, const std::unordered_map<const void*, size_t>& order)
{
    const auto rank = [&order](const pugi::xpath_node& node) {
        return order.at(node.attribute() ? static_cast<const void*>(node.attribute().internal_object())
                                         : static_cast<const void*>(node.node().internal_object()));
    };
    for (size_t i = 1; i < nodes.size(); ++i)
        if (rank(nodes[i - 1]) >= rank(nodes[i]))
            return false;
    return true;
}

// A filter that asks for a position puts its set in document order first. A set pugixml knows to
// be in order (a "//name" is one step from one node) costs nothing; one in order as built, which
// a pass of comparisons finds, a comparison an entry; one in any order, the sort at the order
// that costs it most: n n / 4 comparisons, each walking up the tree and along the siblings.
// What the bound takes for in order is, as pugixml builds it, and every set is charged at least
// what pugixml's comparisons take at the order it is built in.
TEST(XPathEvaluationCost, FiltersAreChargedTheSortAtItsWorstWhereTheSetMayBeOutOfOrder)
{
    constexpr size_t kGroups = 32;
    constexpr size_t kEach = 32;
    enum class Order { known, asBuilt, any };
    const struct {
        const char* set;
        Order order;
        bool nested; // in the groups nested
    } cases[] = {
        {"//p", Order::known, false},
        {"//*", Order::known, false},
        {"//p[not(@y)]", Order::known, false},
        {".//p", Order::known, false},
        {"/G/g", Order::known, false},
        {"/G/g/p", Order::asBuilt, false},
        {"/G/g/p[1]", Order::asBuilt, false},
        {"/G/g/p/@x", Order::asBuilt, false},
        {"//@*", Order::asBuilt, false},
        {"//@*", Order::asBuilt, true},
        {"//g//p", Order::asBuilt, true},
        {"//g/descendant::p[not(@y)]", Order::asBuilt, true},
        {"//p/self::p", Order::known, true},
        {"/G/g/p/@x/self::node()", Order::asBuilt, false},
        {"//g/p", Order::any, true},
        {"//g/descendant::p[last()]", Order::any, true},
        {"//p[1]", Order::any, false},
        {"//p | //p", Order::any, false},
        {"//p/..", Order::any, false},
        {"//p/following-sibling::p[1]", Order::any, false},
        {"//p/ancestor::*", Order::any, true},
        {"//p/@x | //g", Order::any, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}{}", c.set, c.nested ? " in nested groups" : ""));
        pugi::xml_document document;
        makeGroups(document, kGroups, kEach, c.nested);
        const std::string filter = fmt::format("({})[last()]", c.set);
        const XPathDocumentSize size = xpathDocumentSize(document);
        const size_t sort = xpathEvaluationCost(filter, size).work - xpathEvaluationCost(c.set, size).work;
        const pugi::xpath_node_set nodes = pugi::xpath_query(c.set).evaluate_node_set(document);
        ASSERT_GE(nodes.size(), kGroups);
        // pugixml orders what it does not know in order, as it stands.
        if (nodes.type() == pugi::xpath_node_set::type_unsorted) {
            const xpath_sort_adversary::OrderWork work = orderWorkOf(nodes, documentOrder(document));
            EXPECT_GE(sort, work.comparisons + work.steps);
        }
        switch (c.order) {
        case Order::known:
            EXPECT_LE(sort, 4 * size.nodes);
            break;
        case Order::asBuilt:
            // A pass, at the dearest comparison of the document.
            EXPECT_LE(sort, nodes.size() * (2 * size.depth + size.width + 12) + 4 * size.nodes);
            EXPECT_TRUE(inDocumentOrder(nodes, documentOrder(document)));
            break;
        case Order::any:
            EXPECT_GE(sort, nodes.size() * nodes.size() / 4);
            break;
        }
    }
    // Where the groups lie within each other, their children do not stand in document order.
    pugi::xml_document nested;
    makeGroups(nested, kGroups, kEach, true);
    EXPECT_FALSE(inDocumentOrder(pugi::xpath_query("//g/p").evaluate_node_set(nested), documentOrder(nested)));
}

// "(...)[1]" has pugixml evaluate the set for its first node: a step along a forward axis without
// predicates, or with some from one context, stops each context's walk at the first node it
// gives, so that a union of such paths sorts a node a branch (a context). So does a string value,
// name() and their kin. What pugixml then holds is a small part of what the whole set holds, and
// the bound charges no sort of the whole; a step along a reverse axis, or with predicates from
// several contexts, gives all it finds, and is charged the sort of it.
TEST(XPathEvaluationCost, ChargesTheSetEvaluatedForItsFirstNodeAsPugixmlEvaluatesIt)
{
    pugi::xml_document document;
    makeGroups(document, 32, 32);
    // Groups of 32 attributes each instead: a document of few elements, so that a step from them
    // has few contexts.
    pugi::xml_document attributeGroups;
    appendKeys(attributeGroups.append_child("G"), "g", 32, 32);
    const auto costOf = [](const std::string& text, const pugi::xml_document& in) {
        return xpathEvaluationCost(text, xpathDocumentSize(in)).work;
    };
    const auto allocated = [](const std::string& text, const pugi::xml_document& in) {
        const pugi::xpath_query query(text.c_str());
        const AllocatedBytes counting;
        evaluated(query, in.document_element());
        return counting.bytes();
    };
    // Each branch from one context, or one node of each of 32 contexts, against some thousand.
    const struct {
        const char* set;
        const pugi::xml_document& in;
        bool shrinks; // ... what pugixml holds of it: its steps have no predicates to apply
    } cases[] = {{"//p | //g", document, true},
                 {"//*[@x] | //*[not(@x)]", document, false},
                 {"//g/@* | //G", attributeGroups, true},
                 {"//G/g/@* | //g", attributeGroups, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string first = fmt::format("({})[1]", c.set);
        const std::string all = fmt::format("({})[last()]", c.set);
        const size_t counted = costOf(fmt::format("count({})", c.set), c.in) + 4 * xpathDocumentSize(c.in).nodes;
        EXPECT_GE(costOf(all, c.in), costOf(first, c.in) + 1000 * 1000 / 4);
        EXPECT_LE(costOf(first, c.in), counted + 33 * (33 / 4 + 9) * 64);
        EXPECT_LE(costOf(fmt::format("name({})", c.set), c.in), counted + 33 * 64);
        if (c.shrinks) {
            EXPECT_LT(8 * allocated(first, c.in), allocated(all, c.in));
        }
    }
    for (const char* set : {"//p/ancestor::*", "//g/p/preceding-sibling::*", "//g/p/preceding::p", "//p/@x/..",
                            "//p/following-sibling::*"}) {
        SCOPED_TRACE(set);
        const pugi::xpath_node_set nodes = pugi::xpath_query(set).evaluate_node_set(document);
        EXPECT_GE(costOf(fmt::format("({})[1]", set), document),
                  costOf(set, document) + nodes.size() * nodes.size() / 4);
    }
}

// A predicate may pass every node its step gives: a filter of steps with predicates is charged
// the sort of them all, as many as pugixml's set holds where the predicates pass nearly every one.
TEST(XPathEvaluationCost, ChargesTheSortOfEveryNodeAPredicateMayPass)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    for (size_t i = 0; i < 1000; ++i) {
        pugi::xml_node e = root.append_child("e");
        if (i % 100 == 0) {
            e.append_attribute("x") = "1";
            e.append_child("q").append_child("s");
        }
    }
    for (const char* predicate : {"not(@x)", "@x or true()", "@x = false()", "string(@x) = ''", "count(@x) = 0",
                                  "not(q)", "q or true()"}) {
        SCOPED_TRACE(predicate);
        const std::string set = fmt::format("//*[{}] | //e[{}]", predicate, predicate);
        const size_t held = pugi::xpath_query(set.c_str()).evaluate_node_set(document).size();
        ASSERT_GE(held, 990u);
        EXPECT_GE(xpathEvaluationCost(fmt::format("({})[last()]", set), xpathDocumentSize(document)).work,
                  held * held / 4);
    }
}

// pugixml's sort compares n n / 4 times at the order McIlroy's adversary finds for it, and no
// more than n n / 4 + 8 n times at any order; a random order costs it n log n.
TEST(XPathSortAdversary, FindsTheOrderThatCostsTheSortTheSquareOfItsEntries)
{
    using namespace xpath_sort_adversary;
    for (const size_t n : {100U, 1000U, 5000U}) {
        SCOPED_TRACE(n);
        const size_t worst = comparisonsOf(worstOrder(n));
        EXPECT_GE(worst, n * n / 4);
        EXPECT_LE(worst, n * n / 4 + 8 * n);
        EXPECT_LE(comparisonsOf(randomOrder(n)), 3 * n * static_cast<size_t>(std::bit_width(n)));
    }
}

// A union of a tree's leaves, which a filter puts in document order, is charged the sort at the
// order that costs it most, whatever order the text names them in: the adversary's order and a
// random one are charged alike, and at least what pugixml's comparisons take at the first, each
// walking up the tree and along the siblings or the attributes, counted on copies of pugixml's
// sort and comparison.
TEST(XPathEvaluationCost, ChargesTheSortOfAUnionItsWorstOrder)
{
    using xpath_sort_adversary::LeafTree;
    const auto leavesOf = [](const pugi::xml_node& root, bool attributes) {
        std::vector<pugi::xpath_node> leaves;
        for (const pugi::xpath_node& leaf : pugi::xpath_query(attributes ? "/*/a/b/c/@*" : "/*/a/b/c").evaluate_node_set(root))
            leaves.push_back(leaf);
        return leaves;
    };
    for (const LeafTree& tree : {LeafTree {4, 8, 16}, LeafTree {1, 1, 512}, LeafTree {64, 4, 2}, LeafTree {8, 8, 8}}) {
        SCOPED_TRACE(tree.leaves());
        const std::string worst = tree.firstOfLeaves(tree.leaves(), true);
        const std::string random = tree.firstOfLeaves(tree.leaves(), false);
        const xpugi::DocumentPtr document = tree.build();
        const XPathDocumentSize size = xpathDocumentSize(*document);
        const size_t charge = xpathEvaluationCost(worst, size).work;
        EXPECT_EQ(charge, xpathEvaluationCost(random, size).work);
        const xpath_sort_adversary::OrderWork work = xpath_sort_adversary::orderWork(
            leavesOf(document->document_element(), false), xpath_sort_adversary::worstOrder(tree.leaves()));
        EXPECT_GE(charge, work.comparisons + work.steps);
    }
    // Attributes of one element compare along its attributes.
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node leaf = document->append_child("SerialNumber").append_child("a").append_child("b").append_child("c");
    for (size_t i = 0; i < 600; ++i)
        leaf.append_attribute(fmt::format("n{}", i).c_str()) = "";
    const std::vector<size_t> order = xpath_sort_adversary::worstOrder(600);
    const std::string text = xpath_sort_adversary::firstOfUnion(order, [](size_t rank) { return fmt::format("/*/a/b/c/@n{}", rank); });
    const xpath_sort_adversary::OrderWork work = xpath_sort_adversary::orderWork(leavesOf(*document, true), order);
    EXPECT_GE(xpathEvaluationCost(text, xpathDocumentSize(*document)).work,
              work.comparisons + work.steps);
}

// A node set grows by half when full, in blocks malloc hands out afresh once it is large, and a
// predicate's sets are made anew for each context: what pugixml allocates for the sets it
// builds stays within a few bytes for each unit charged, however many contexts build them, and
// whatever the predicates' paths find (each evaluation of a step and of a predicate is charged
// besides). Keys of eight attributes beside parts that hold a child each, as a client may set them.
TEST(XPathEvaluationCost, ChargesThePushesOfEverySetAsTheMemoryTheyGrow)
{
    constexpr size_t kBytesPerUnit = 8;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    appendKeys(root, "k8", 300, 8);
    for (size_t i = 0; i < 3000; ++i)
        root.append_child("s").append_child("t");
    for (const char* expression : {"count(/*/s)", "count(//s/t)", "count(/*/k8[count(/*/s) > 0])",
                                   "count(/*/k8[/*/s[t/y/z]])", "count((/*/k8 | /*/s)[/*/s[w]])",
                                   "count(/*/k8[count(/*/s/t) > 1])", "count(//k8[count(//t/..) > 1])"}) {
        const XPathCost cost = xpathEvaluationCost(expression, xpathDocumentSize(root));
        const pugi::xpath_query query(expression);
        const AllocatedBytes allocated;
        evaluated(query, root);
        EXPECT_LE(allocated.bytes(), kBytesPerUnit * cost.work) << expression << ", charged " << cost.work;
    }
}

// From every node of a frequent name, each walk along preceding:: or following:: is held until
// the duplicates are dropped, and a comparison of two such sets takes every pair.
TEST(XPathEvaluationCost, ChargesWhatTheWalksFromEveryContextHold)
{
    constexpr size_t kChannels = 2000;
    pugi::xml_document document;
    pugi::xml_node channels = document.append_child("Board").append_child("ChannelProperties");
    for (size_t i = 0; i < kChannels; ++i)
        channels.append_child("AI").append_child("Range").text() = "10";
    const XPathDocumentSize size = xpathDocumentSize(document);
    EXPECT_GE(xpathEvaluationCost("count(//Range/preceding::*)", size).bytes, kChannels * kChannels / 2 * 16);
    EXPECT_GE(xpathEvaluationCost("count(//Range/following::Range)", size).bytes, kChannels * kChannels / 2 * 16);
    EXPECT_GE(xpathEvaluationCost("//Range != //Range", size).work, kChannels * kChannels);
}

// Each of a parent's thousands of children compared with its siblings takes every pair; a
// position picks one child of each element, and stays linear.
TEST(XPathEvaluationCost, ChargesEveryPairOfSiblingsCompared)
{
    constexpr size_t kRanges = 2000;
    pugi::xml_document document;
    pugi::xml_node ranges = document.append_child("Board").append_child("Ranges");
    for (size_t i = 0; i < kRanges; ++i) {
        pugi::xml_node range = ranges.append_child("Range");
        range.append_child("Min").text() = "-10";
        range.append_child("Max").text() = "10";
    }
    const XPathDocumentSize size = xpathDocumentSize(document);
    EXPECT_GE(xpathEvaluationCost("count(//Ranges/*[. = preceding-sibling::*])", size).work, kRanges * kRanges / 2);
    EXPECT_GE(xpathEvaluationCost("count(//Range[. = ../Range])", size).work, kRanges * kRanges);
    EXPECT_LE(xpathEvaluationCost("//Range/*[2]/text()", size).work, 40 * (size.nodes + size.stringValues));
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
        .nodes = 10, .stringValues = 10, .depth = 2, .width = 5, .ancestry = 2, .textBytes = 10};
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
        .nodes = 10, .stringValues = 10, .depth = 2, .width = 5, .ancestry = 2, .textBytes = 10};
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

TEST(XPathDocumentSize, CountsElementsAttributesAndTexts)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a x='1'><b x='2' y='3'/><b/>text<c/><![CDATA[d]]></a>"));
    const XPathDocumentSize size = xpathDocumentSize(doc.child("a").child("c"));
    EXPECT_EQ(size.elements, 4u);
    EXPECT_EQ(size.attributes, 3u);
    EXPECT_EQ(size.texts, 2u);
    EXPECT_EQ(size.documentChildren, 1u);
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
