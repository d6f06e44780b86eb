#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/test/xpath_sort_adversary.h"
#include "qorin_api/top_level_api/src/xpath_order_count.h"
#include "qorin_api/top_level_api/src/xpath_sort_probe.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace xpath_sort_probe_test {

using xpath_sort_adversary::LeafTree;

constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

// "<G>" of that many "<g y='...'>" of that many "<p x='...'/>", or each "<g>" within the one before.
xpugi::DocumentPtr groups(size_t count, size_t each, bool nested = false)
{
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node at = document->append_child("G");
    std::vector<pugi::xml_node> made;
    for (size_t i = 0; i < count; ++i) {
        made.push_back((nested && !made.empty() ? made.back() : at).append_child("g"));
        made.back().append_attribute("y") = i;
    }
    for (pugi::xml_node group : made)
        for (size_t j = 0; j < each; ++j)
            group.append_child("p").append_attribute("x") = j;
    return document;
}

// That many levels of "<c><l/><c>...", a "z" at the bottom.
xpugi::DocumentPtr comb(size_t levels)
{
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node at = document->root();
    for (size_t i = 0; i < levels; ++i) {
        at = at.append_child("c");
        at.append_child("l");
    }
    at.append_child("z");
    return document;
}

// A board's document in small: a serial number in its header and in its information, the parts
// between, text and comments among them.
xpugi::DocumentPtr board()
{
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("Board");
    root.append_child("Header").append_child("SerialNumber").text() = "1";
    pugi::xml_node parts = root.append_child("Parts");
    for (int i = 0; i < 40; ++i) {
        pugi::xml_node part = parts.append_child("Part");
        part.append_attribute("Name") = i;
        part.append_child("Range").text() = i;
        part.append_child(pugi::node_comment).set_value("c");
        part.append_child("Mode").append_attribute("Val") = i;
    }
    root.append_child("BoardInfo").append_child("SerialNumber").text() = "1";
    return document;
}

// The union of the tree's leaves in that order, or of the attributes of its first leaf.
std::string unionOf(const std::vector<size_t>& order, const std::function<std::string(size_t)>& pathOf)
{
    const std::string first = xpath_sort_adversary::firstOfUnion(order, pathOf);
    return first.substr(1, first.size() - 5);
}

// A tree's leaves in two runs that two predicates pick, interleaved as costs pugixml's sort most.
struct TwoRuns {
    xpugi::DocumentPtr document;
    std::string set;
};

TwoRuns twoRuns(const LeafTree& tree)
{
    TwoRuns runs {tree.build(), "//c[@k = 'a'] | //c[@k = 'b']"};
    const std::vector<size_t> order = xpath_sort_adversary::twoRunWorstOrder(tree.leaves(), tree.leaves() / 2);
    std::vector<pugi::xml_node> leaves;
    for (const pugi::xpath_node& leaf : pugi::xpath_query("//c").evaluate_node_set(*runs.document))
        leaves.push_back(leaf.node());
    for (size_t entry = 0; entry < order.size(); ++entry)
        leaves[order[entry]].append_attribute("k") = entry < tree.leaves() / 2 ? "a" : "b";
    return runs;
}

// Every order a set stands in as pugixml builds it: the counted copy of its ordering makes the
// comparisons that the tests' copy makes through pugixml's own nodes (each walking the same turns
// up the tree, along the siblings and the attributes), and leaves the set in pugixml's order; a set
// pugixml knows in order costs nothing.
TEST(XPathOrderCount, CountsPugixmlsComparisonsAndOrdersAsPugixml)
{
    const LeafTree leaves {4, 8, 16};
    const TwoRuns runs = twoRuns(leaves);
    xpugi::DocumentPtr attributes = xpugi::newDocument();
    pugi::xml_node leaf = attributes->append_child("r").append_child("a").append_child("b").append_child("c");
    for (size_t i = 0; i < 600; ++i)
        leaf.append_attribute(fmt::format("n{}", i).c_str()) = "";
    xpugi::DocumentPtr mixed = xpugi::newDocument();
    ASSERT_TRUE(mixed->load_string("<r>t<!--c--><a x='1'>u<b/>v</a><?p q?>w<a y='2'><b z='3'/></a></r>",
                                   pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
    const auto leafPath = [&leaves](size_t rank) { return leaves.path(rank); };
    const struct {
        const char* name;
        xpugi::DocumentPtr document;
        std::string set;
    } cases[] = {
        {"leaves, worst order", leaves.build(), unionOf(xpath_sort_adversary::worstOrder(leaves.leaves()), leafPath)},
        {"leaves, random order", leaves.build(), unionOf(xpath_sort_adversary::randomOrder(leaves.leaves()), leafPath)},
        {"leaves in two runs", runs.document, runs.set},
        {"attributes of one element", attributes,
         unionOf(xpath_sort_adversary::worstOrder(600), [](size_t rank) { return fmt::format("/*/a/b/c/@n{}", rank); })},
        {"attributes, elements and their children", groups(16, 16), "//p/@x | //g | //p | //g/@y"},
        {"the document node first", groups(16, 16), "//p | / | //g/@y"},
        {"children of nested groups", groups(32, 8, true), "//g/p"},
        {"the nodes before each of many", groups(8, 8), "//p/preceding::*"},
        {"ancestors of each of many", groups(32, 2, true), "//p/ancestor::*"},
        {"a comb's leaves and levels", comb(300), "//l | //c | //z"},
        {"a comb's ancestors of each", comb(60), "//l/ancestor::c"},
        {"text, comments and elements", mixed, "//text() | //* | //comment() | //@* | //processing-instruction()"},
        {"in reverse", groups(16, 2), "/G/g[16] | /G/g[9] | /G/g[3] | /G/g[1]/@y"},
        {"in order as built", groups(16, 16), "//g/p"},
        {"known in order", groups(16, 16), "//p"},
        {"known in reverse", groups(16, 16), "/G/g[last()]/p[last()]/preceding::*"},
        {"a board's nodes before its serial numbers", board(), "//SerialNumber/preceding::*"},
        {"a board's attributes of two names", board(), "//Part/@Name | //Mode/@Val"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pugi::xpath_node_set nodes = pugi::xpath_query(c.set.c_str()).evaluate_node_set(*c.document);
        ASSERT_GE(nodes.size(), 4u);
        const XPathOrderWork counted = countXPathOrderWork(nodes, kUnlimited);
        pugi::xpath_node_set sorted = nodes;
        sorted.sort();
        ASSERT_EQ(counted.order.size(), nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            ASSERT_EQ(nodes[counted.order[i]], sorted[i]) << i;
        if (nodes.type() != pugi::xpath_node_set::type_unsorted) {
            EXPECT_EQ(counted.work, 0u);
            continue;
        }
        const xpath_sort_adversary::OrderWork work =
            xpath_sort_adversary::orderWorkOf(nodes, xpath_sort_adversary::documentOrder(*c.document));
        EXPECT_EQ(counted.comparisons, work.comparisons);
        EXPECT_EQ(counted.turns, work.steps);
        EXPECT_EQ(counted.work, kOrderComparisonWork * counted.comparisons + counted.turns +
                                    (kAttributeTurnWork - 1) * counted.attributeTurns + counted.ownWork);
    }
}

// The count's own work is a small part of what it counts, and it stops where its work passes the
// limit: what it did until then is no more than that.
TEST(XPathOrderCount, StopsAtTheLimit)
{
    const LeafTree tree {8, 16, 16};
    const xpugi::DocumentPtr document = tree.build();
    const std::string set = unionOf(xpath_sort_adversary::worstOrder(tree.leaves()),
                                    [&tree](size_t rank) { return tree.path(rank); });
    const pugi::xpath_node_set nodes = pugi::xpath_query(set.c_str()).evaluate_node_set(*document);
    const XPathOrderWork whole = countXPathOrderWork(nodes, kUnlimited);
    ASSERT_GE(whole.comparisons, tree.leaves() * tree.leaves() / 4);
    EXPECT_LE(3 * whole.ownWork, whole.work);
    const size_t limit = whole.work / 20;
    const XPathOrderWork stopped = countXPathOrderWork(nodes, limit);
    EXPECT_EQ(stopped.work, kUnlimited);
    EXPECT_TRUE(stopped.order.empty());
    // Beyond the limit by one comparison at most: in this tree its walks and the count's own steps
    // for it take fewer than 64 turns.
    EXPECT_EQ(stopped.attributeTurns, 0u);
    EXPECT_LE(kOrderComparisonWork * stopped.comparisons + stopped.turns + stopped.ownWork,
              limit + kOrderComparisonWork + 64);
    EXPECT_LE(stopped.comparisons, whole.comparisons / 10);
}

// The charge of a text as the library takes it, with a budget of its own.
size_t chargeOf(const std::string& text, const xpugi::DocumentPtr& document, size_t budget)
{
    return clientXPathCost(text, document->document_element(), budget).work;
}

// Where the static charge of a text passes the budget, the sorts of the sets its filters order
// that do not depend on the context (a filter evaluated once from the text's own node, or one whose
// paths start at the root) are counted on the document: the charge is the static one with each
// such sort's charge replaced by the static charge of evaluating its set ahead and by the count
// (as many times as the filter is evaluated). A set that depends on the context, one inside
// another counted, or one that a "[1]" has pugixml evaluate for its first node where that changes
// what a step of it gives (a forward axis), keeps the static charge.
TEST(XPathSortProbe, CountsTheSortsOfSetsThatDoNotDependOnTheContext)
{
    const struct {
        const char* text;
        bool counted;
    } cases[] = {
        {"(//SerialNumber/preceding::*)[1]", true},
        {"(//Mode/preceding-sibling::* | //Range/ancestor::*)[1]", true},
        {"(//Part/@Name | //Mode/@Val)[1]", true},
        {"(//Part/.. | //Range/self::* | /)[position() = 1]", true},
        {"(//Range | //Mode)[last()]", true},
        {"name((//Range | //Part/@Name)[2])", true},
        {"(//Part[Range]/Mode[1] | //Part/*[last()])[1]", true},
        {"count((//Range | //Mode)[last()]) + count((//Part/@Name | //Mode/@Val)[1])", true},
        {"count(//Part[(//Range | //Mode)[last()] = 3])", true},
        {"count(//Part[(Range | Mode)[last()] = 3])", false},
        {"(//Range | //Mode)[1]", false},
        {"(//Range/following::*)[1]", false},
        {"(//Part/@* | //Mode/@Val)[1]", false},
        {"(//Part//. | //Mode)[1]", false},
        {"((//Range | //Mode)[2] | //Part)[last()]", false},
    };
    const xpugi::DocumentPtr document = board();
    const pugi::xml_node root = document->document_element();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const XPathDocumentSize measured = xpathDocumentSize(root, xpathTestedNames(c.text));
        std::vector<XPathSortSite> sorts;
        const XPathCost cost = xpathEvaluationCost(c.text, measured, sorts);
        ASSERT_FALSE(sorts.empty());
        ASSERT_GT(cost.work, 2u);
        const size_t budget = cost.work - 1;
        const size_t charge = chargeOf(c.text, document, budget);
        if (!c.counted) {
            EXPECT_EQ(charge, cost.work);
            continue;
        }
        size_t expected = cost.work;
        for (const XPathSortSite& sort : sorts) {
            const std::string primary(std::string_view(c.text).substr(sort.begin + 1, sort.end - sort.begin - 2));
            // One evaluation of the set alone, as the static charge holds it.
            const size_t evaluation = (sort.primaryWork + sort.evals - 1) / sort.evals;
            EXPECT_GE(evaluation + measured.nodes, xpathEvaluationCost(primary, measured).work) << primary;
            EXPECT_LT(evaluation, sort.work) << primary;
            const XPathOrderWork counted =
                countXPathOrderWork(pugi::xpath_query(primary.c_str()).evaluate_node_set(root), kUnlimited);
            expected = expected - sort.work + evaluation + sort.evals * counted.work;
        }
        EXPECT_EQ(charge, expected);
    }
    // The probe is what the budget asks for: within it, the static charge stands.
    const char* const text = "(//SerialNumber/preceding::*)[1]";
    EXPECT_EQ(chargeOf(text, document, kUnlimited),
              xpathEvaluationCost(text, xpathDocumentSize(root, xpathTestedNames(text))).work);
}

// The sort at the order that costs pugixml's quicksort most, and the union of two runs interleaved
// as costs it most, are refused where their count passes the budget, and a random order of the
// same leaves is taken; each is charged above the budget by its static charge alone.
TEST(XPathSortProbe, RefusesTheAdversarysOrderWhereItsCountPassesTheBudget)
{
    constexpr size_t kBudget = 4'000'000;
    const LeafTree tree {8, 16, 16};
    const auto path = [&tree](size_t rank) { return tree.path(rank); };
    const xpugi::DocumentPtr document = tree.build();
    const std::string worstSet = unionOf(xpath_sort_adversary::worstOrder(tree.leaves()), path);
    const std::string randomSet = unionOf(xpath_sort_adversary::randomOrder(tree.leaves()), path);
    const std::string worst = "(" + worstSet + ")[1]";
    const std::string random = "(" + randomSet + ")[1]";
    const TwoRuns runs = twoRuns(tree);
    const std::string interleaved = "(" + runs.set + ")[last()]";
    for (const auto& [text, in] : {std::pair {&worst, &document}, std::pair {&random, &document},
                                   std::pair {&interleaved, &runs.document}}) {
        const pugi::xml_node root = (*in)->document_element();
        EXPECT_GT(xpathEvaluationCost(*text, xpathDocumentSize(root, xpathTestedNames(*text))).work, kBudget);
    }
    EXPECT_GT(chargeOf(worst, document, kBudget), kBudget);
    EXPECT_GT(chargeOf(interleaved, runs.document, kBudget), kBudget);
    EXPECT_LE(chargeOf(random, document, kBudget), kBudget);
    EXPECT_TRUE(isAffordableClientXPath(random, document->document_element()));
}

} // namespace xpath_sort_probe_test
