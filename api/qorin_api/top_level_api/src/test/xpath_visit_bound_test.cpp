#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct BoundCase {
    const char* expression;
    size_t nodes;
    size_t bound;
};

// One pass for the evaluation, one more for each path that may reach any node, multiplied by
// the document's size for each predicate around it.
TEST(XPathEvaluationCost, CountsPassesOfPathsThatReachAnyNode)
{
    const BoundCase cases[] = {
        {"Group/Item[2]", 100, 100},
        {"Item[@name = 'x']/text()", 100, 100},
        {"*/a", 10, 10},
        {"div/x", 10, 10},
        {"child::a | attribute::b | self::node()", 10, 10},
        {"//*[@q]", 100, 200},
        {"/a/b", 100, 200},
        {"count(../Item)", 100, 200},
        {"descendant::a", 10, 20},
        {"ancestor-or-self :: a", 10, 20},
        {"following-sibling::a[1]", 10, 20},
        {"a | /b", 10, 20},
        {"2 * /a", 10, 20},
        {"a div /b", 10, 20},
        {"//a//b", 10, 30},
        {"//*[count(//*)<0]", 100, 100 + 100 + 100 * 100},
        {"a[b[//c]]", 10, 10 + 1000},
        {"x[../y][//z]", 10, 10 + 100 + 100},
        // Markup inside literals is text.
        {"a['//[..' = \"/x\"]", 10, 10},
        {"concat('a', \"'\")", 10, 10},
        // Unbalanced brackets never count below the top level; the compiler refuses them.
        {"]]//a", 10, 20},
        {"", 10, 10},
    };
    for (const BoundCase& c : cases)
        EXPECT_EQ(xpathEvaluationCost(c.expression, {c.nodes, 0}), c.bound) << c.expression;

    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    EXPECT_EQ(xpathEvaluationCost("//*[//*[//*[//*[//*]]]]", {size_t {1} << 20, 0}), kMax);
    EXPECT_EQ(xpathEvaluationCost(std::string(4000, '/'), {kMax / 2, 0}), kMax);
    EXPECT_EQ(xpathEvaluationCost("//a", {0, 0}), 0u);
}

// On top of the passes: the string values a comparison or a string function takes. N stands
// for the nodes (10), S for the string values of all of them (1000).
TEST(XPathEvaluationCost, ChargesTheStringValuesThatComparisonsAndFunctionsTake)
{
    constexpr size_t N = 10;
    constexpr size_t S = 1000;
    const BoundCase cases[] = {
        {"'a' = 'b'", N, N},
        {"Item[@name = 'x']", N, N + S},
        {"Item[@name = 'x' and @kind = 'y']", N, N + 2 * S},
        {"Item['x' != .]", N, N + S},
        {"a[b[c = 1]]", N, N + N * S},
        // A node set beside a node set: every pair, its string values taken anew.
        {"number(//p = //r)", N, N + 2 * N + N * S},
        {"a[b = c]", N, N + N * S},
        // A path that may reach anything is evaluated for every context, with its string values.
        {"//*[. = 'x']", N, N + N + S},
        {"//*[//b = 'x']", N, N + N + N * N + N * S},
        {"count(a) = 3", N, N},
        {"(a | b) = 'x'", N, N + S},
        {"a[concat(//x, 'y')]", N, N + N * N + N * S},
        {"concat(.., .., ..)", N, N + 3 * N + 3 * S},
        {"string()", N, N + S},
        {"a[string-length(@n) > 2]", N, N + S},
        {"a[contains(//b, 'x')]", N, N + N * N + N * S},
    };
    for (const BoundCase& c : cases)
        EXPECT_EQ(xpathEvaluationCost(c.expression, {c.nodes, S}), c.bound) << c.expression;
}

TEST(XPathDocumentSize, CountsAttributesAndTheStringValuesOfEveryElement)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a x='1' y='22'><b z='3'/>text<!--c--></a>", pugi::parse_default | pugi::parse_comments));
    // The document node, a, b, the text and the comment, and three attributes.
    const XPathDocumentSize size = xpathDocumentSize(doc.child("a").child("b"));
    EXPECT_EQ(size.nodes, 8u);
    // Each node counts once for itself and once for each element around it, with its bytes:
    // document 1, a 1, b 2, "text" 2 * 5, comment 2 * 2; attributes by their values 2 + 3 + 2.
    EXPECT_EQ(size.stringValues, 1u + 1 + 2 + 10 + 4 + 7);
    EXPECT_EQ(xpathDocumentSize(doc).nodes, 8u);

    // Nested elements: the text at the bottom is part of every element's string value.
    pugi::xml_document nested;
    ASSERT_TRUE(nested.load_string("<a><a><a>xyz</a></a></a>"));
    EXPECT_EQ(xpathDocumentSize(nested).stringValues, 1u + 1 + 2 + 3 + 4 * 4);
    pugi::xml_document empty;
    EXPECT_EQ(xpathDocumentSize(empty).nodes, 1u);
}

} // namespace
