#include "qorin_api/top_level_api/src/xpath_linear_form.h"

#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/test/xpath_linear_form_shapes.h"
#include "testing/cpu_scaling.h"
#include "xml_wrapper/xpugi_nesting.h"
#include "xml_wrapper/xpugi_size.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace xpath_linear_form_test {

using xml_services_test::parsed;
using xml_services_test::repeated;

// The texts clients ask every day, and the forms whose work does not multiply.
TEST(XPathLinearForm, AdmitsThePathsClientsAsk)
{
    for (const std::string text :
         {"/", "/*", ".", "..", "name(/*)", "name()", "local-name()", "count(//Range)", "BoardInfo/SerialNumber",
          "EnclosureInfo/UserSlotCnt", "TEDSData[SerialNumber='000000000022']", "TEDSData[TEDSType = \"DS2406\"]",
          "TEDSData[2]", "TEDSData[last()]", "AI[3]/Mode", "@unit", "Range/@unit", "AI[@id = '3']/Range[1]",
          "AI[Range != '5'][2]", "Mode/text()", "AI/node()", "//ID0", "//ID0[1]", "AI[3]/..", "../..", "AI[1]/../AI",
          "child::AI/attribute::unit", "parent::*", "self::AI", "a:b/c:d[@e:f = 'g']", "  count( //Range )  ",
          "name(*[1]/*[2])", "name(..)", "name(//Range)", "local-name(@*)", "/BaseEEPROM/BoardInfo/SerialNumber",
          "*/*/*/*/*", "SelfCal[1]/AI6[1]/ADC[1]/Range[1]/ID0[1]/Offset[1]", "*[1]/../*[last()]/../*",
          "a[1]/b[1]/c[1]/d[1]/e[1]/f[1]/g[1]/h[1]/i[1]/j[1]/k[1]/l[1]/m[1]/n[1]/o[1]/p"})
        EXPECT_TRUE(linearXPathForm(text)) << text;
}

// What multiplies, or what pugixml evaluates in ways not proven linear here: every other text.
TEST(XPathLinearForm, RefusesEveryOtherForm)
{
    const std::string tooLong = "A[@x = '" + std::string(kMaxLinearFormBytes, 'x') + "']";
    for (const std::string& text : std::vector<std::string> {"(//a | //b)[1]", "a | b", "//a//b", "a//b", ".//a", "//a/b//c", "//a[b = 'x']", "//a[@b = 'x']",
          "contains(a, 'x')", "substring-before(a, 'x')", "string(/)", "count(//*[count(//*)])", "name(a/b)",
          "name(//a[1])", "name(//@a)", "name(//a/b)", "a[position() = 1]", "a[-1]", "a[1.5]", "a[b]", "a[b = c]",
          "a[b = 1]", "a[* = 'x']", "a[. = 'x']", "following-sibling::a", "ancestor::*", "preceding::*",
          "descendant::a", "a:*", "*[name() = 'x']", "count(a) + 1", "'literal'", "1", "a/div", "sum(a)",
          "a[last() - 1]", "(a)[1]", "./..[1]", "count(a, b)", "a[b = 'x", "a[", "a/", "//", "a/ /b",
          "*/..", "a/b/..", "//a/..", "//a[1]/..", "count(*/parent::*)", "*/*/*/*/*/*", "//a/b/c/d/e",
          "*[1]/../*[1]/../*[1]/..", "a[1]/b[1]/c[1]/d[1]/e[1]/f[1]/g[1]/h[1]/i[1]/j[1]/k[1]/l[1]/m[1]/n[1]/o[1]/p[1]/q", "\xC3\xA4", tooLong})
        EXPECT_FALSE(linearXPathForm(text)) << text;
}

TEST(XPathLinearForm, NamesTheComparedChildren)
{
    const std::optional<XPathLinearForm> form = linearXPathForm("A[B = 'x'][@C = 'y']/D[E != 'z']");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->comparedElements, (std::vector<std::string_view> {"B", "E"}));
}

// A compared child's string value is pugixml's walk of its subtree, copied at every text node
// past its first: the form is linear on a document where each element of a compared name holds
// one text node at most below it.
TEST(XPathLinearForm, HoldsWhereEachComparedElementHoldsOneTextAtMost)
{
    const struct {
        const char* document;
        bool linear;
    } cases[] = {
        {"<R><A><B>x</B></A><A><B/></A></R>", true},
        {"<R><A><B><c><d>x</d></c><e/></B></A><X>1<y/>2</X></R>", true},
        {"<R><A><B>x<c/>y</B></A></R>", false},
        {"<R><A><B>x<![CDATA[y]]></B></A></R>", false},
        {"<R><A><B><c>x</c><d>y</d></B></A></R>", false},
        {"<R><B><A><B>x</B></A>y</B></R>", false}, // the outer one holds two
    };
    const std::optional<XPathLinearForm> form = linearXPathForm("A[B = 'x']");
    ASSERT_TRUE(form);
    for (const auto& c : cases) {
        const xpugi::DocumentPtr document = parsed(c.document);
        EXPECT_EQ(linearOnDocument(*form, document->document_element()), c.linear) << c.document;
        EXPECT_TRUE(linearOnDocument(*linearXPathForm("A[@B = 'x']"), document->document_element())) << c.document;
    }
    // Text in many small nodes below a compared child: the square of its text in pugixml's copies.
    const xpugi::DocumentPtr manyTexts = parsed("<R><A><B>" + repeated("t<b/>", "", 1'000) + "</B></A></R>");
    EXPECT_FALSE(linearOnDocument(*form, manyTexts->document_element()));
}

// How long the smaller evaluation runs, repeated, in each measure: some thirty cells.
constexpr double kSmallSeconds = 0.002;

// Each form on the documents that cost it most, the sizes a client's document may hold: the
// work here grows as the document, not faster.
TEST(XPathLinearForm, EachFormCostsInProportionToTheDocument)
{
    using xpath_linear_form_shapes::Shape;
    struct Sizes {
        xpugi::DocumentPtr small;
        xpugi::DocumentPtr large;
    };
    std::map<const Shape*, Sizes> documents;
    for (const xpath_linear_form_shapes::Form& form : xpath_linear_form_shapes::linearForms()) {
        const std::optional<XPathLinearForm> linear = linearXPathForm(form.text);
        ASSERT_TRUE(linear) << form.text;
        const pugi::xpath_query query(form.text.c_str());
        for (const Shape* shape : form.shapes) {
            SCOPED_TRACE(form.text.substr(0, 60) + " over " + shape->what);
            auto built = documents.find(shape);
            if (built == documents.end()) {
                built = documents.emplace(shape, Sizes {shape->build(shape->size), shape->build(16 * shape->size)}).first;
                const xpugi::SubtreeSize size = xpugi::measureSubtree(*built->second.large);
                ASSERT_LE(size.nodes + size.attributes, 250'000u);
                ASSERT_LE(size.bytes, 4U << 20U);
                ASSERT_TRUE(xpugi::fitsClientDepth(*built->second.large));
            }
            const Sizes& sizes = built->second;
            ASSERT_TRUE(linearOnDocument(*linear, sizes.large->document_element()));
            const XPathSetOrder order = linear->setOrder;
            if (query.return_type() == pugi::xpath_type_node_set) {
                XPathEvaluated evaluated;
                evaluateXPathHere(query, sizes.small->document_element(), evaluated, order);
                EXPECT_EQ(evaluated.first, query.evaluate_node_set(sizes.small->document_element()).first());
            }
            const auto on = [&query, order](const xpugi::DocumentPtr& document) {
                return [&query, order, &document] {
                    XPathEvaluated evaluated;
                    evaluateXPathHere(query, document->document_element(), evaluated, order);
                };
            };
            const qn_testing::ScalingCost cost = qn_testing::scalingCost(on(sizes.small), on(sizes.large), kSmallSeconds);
            EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * cost.smallCpu)
                << cost.largeCpu / cost.smallCpu << " times the CPU time at sixteen times the size: " << cost.smallCpu
                << " s, then " << cost.largeCpu << " s";
        }
    }
}

} // namespace xpath_linear_form_test
