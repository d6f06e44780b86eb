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
TEST(XPathVisitBound, CountsPassesOfPathsThatReachAnyNode)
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
        EXPECT_EQ(xpathVisitBound(c.expression, c.nodes), c.bound) << c.expression;

    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    EXPECT_EQ(xpathVisitBound("//*[//*[//*[//*[//*]]]]", size_t {1} << 20), kMax);
    EXPECT_EQ(xpathVisitBound(std::string(4000, '/'), kMax / 2), kMax);
    EXPECT_EQ(xpathVisitBound("//a", 0), 0u);
}

TEST(XPathVisitBound, DocumentNodesCountAttributes)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a x='1' y='2'><b z='3'/>text<!--c--></a>", pugi::parse_default | pugi::parse_comments));
    // The document node, a, b, the text and the comment, and three attributes.
    EXPECT_EQ(xpathDocumentNodes(doc.child("a").child("b")), 8u);
    EXPECT_EQ(xpathDocumentNodes(doc), 8u);
    pugi::xml_document empty;
    EXPECT_EQ(xpathDocumentNodes(empty), 1u);
}

} // namespace
