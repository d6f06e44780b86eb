#include "qorin_api/top_level_api/src/xpath_linear_form.h"

#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/test/xpath_linear_form_shapes.h"
#include "testing/cpu_scaling.h"
#include "uni/gcc12_false_positive.h"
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
          // Positions and last() of a parenthesised set, position() compared.
          "(//Range)[1]", "(//X)[last()]", "(AI/Range)[2]", "(//Range)[1]/@Default", "(*/*)[last()]/..",
          "//Range[position() = last()]", "TEDSData[position() = 1]", "AI[position() > 2]", "(//c)[position() < 3]",
          // Existence of a relative child or attribute path.
          "count(//*[@Default])", "count(//*[not(*)])", "count(//*[text()])", "count(//*[@*])",
          "count(//*[count(*) > 3])", "TEDSData[not(@IsModuleTeds)]", "//AI[Range/@Default]", "AI[Mode][@Used]",
          // An attribute compared with a literal under "//".
          "//Channel[@Name='AI0']", "count(//*[@* = 'x'])", "//AI[@id != '3'][1]",
          // Functions of admitted sets.
          "string(//SerialNumber)", "number(//SerialNumber)", "sum(//Range/@Default)", "boolean(/a/b)", "not(AI)",
          "string(BoardInfo/SerialNumber)", "number(@Default)", "sum(AI/Range)", "sum(//text())", "string(.)",
          "string((//Range)[2])", "name((//*)[last()])", "name(a/b)", "string(AI/Range/@Default)",
          // Expressions of admitted sets and values.
          "count(//Range) = count(//Range[last()])", "count(a) + 1", "'literal'", "1", "-2.5", "(a)", "true()",
          "concat(BoardInfo/BoardName, '-', BoardInfo/BoardID)", "concat(name(/*), ':', count(/*/*))",
          "string-length(//SerialNumber)", "substring(BoardInfo/BoardName, 1, 5)", "normalize-space(//SerialNumber)",
          "translate(BoardInfo/BoardName, '-', '_')", "starts-with(BoardInfo/BoardName, 'QORIN')",
          "number(BoardFeatures/AI) * 2", "floor(sum(//Range/@Default) div 2)", "round(number(@Default))",
          "sum(//*[@Default]/@Default) div count(//*[@Default])", "AI/@Range = '10'", "//@Unit != 'V'",
          "boolean(a) and not(b) or count(c) > 2", "a[last() - 1]", "*[position() = last() - 1]",
          // Sibling, following, preceding, ancestor and descendant axes from one node.
          "following-sibling::a", "ancestor::*", "following::*", "descendant::a", "(//Range)[1]/following-sibling::*[1]",
          "name(BoardInfo[1]/preceding-sibling::*[1])", "count((//Range)[1]/following::*)", "(//ID0)[1]/ancestor::*[1]",
          "BoardInfo[1]/following-sibling::*/Used", "count(descendant-or-self::node()/@*)", "string(following::Range)"})
        EXPECT_TRUE(linearXPathForm(text)) << text;
}

// What multiplies, or what pugixml evaluates in ways not proven linear here: every other text.
TEST(XPathLinearForm, RefusesEveryOtherForm)
{
    const std::string tooLong = "A[@x = '" + std::string(kMaxLinearFormBytes, 'x') + "']";
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the string
    const std::string manyCompared = "a" + repeated("[b!='']", "", 15);
    const std::string manyPositions = "//*" + repeated("[1]", "", 15);
    QN_GCC12_FALSE_POSITIVE_END
    for (const std::string& text : std::vector<std::string> {
             // Unions, a second "//", a predicate that walks "//" or the whole context.
             "(//a | //b)[1]", "a | b", "//a//b", "a//b", ".//a", "//a/b//c", "count(//*[count(//*)])",
             "//a[.//b]", "a[//b]", "a[. = 'x']",
             // Sibling, following, preceding, ancestor and descendant axes from many nodes.
             "a/following-sibling::b", "*/ancestor::x", "a/following::*", "a/descendant::b", "//a/following::b",
             "preceding::*", "count((//Range)[1]/preceding::*)",
             "//a[preceding-sibling::b]", "following::a/following::b", "descendant::a/descendant::b",
             "descendant::a[b = 'x']", "following::*[. = 'x']", "sum(preceding::a)", "namespace::*",
             // String values compared under "//", or of what is not one text at most a child.
             "//a[b = 'x']", "//*[. = 'x']", "a[* = 'x']", "a[text() = 'x']", "a[b/c = 'x']",
             // Substring searches and other functions.
             "contains(a, 'x')", "substring-before(a, 'x')", "substring-after(a, 'x')", "*[name() = 'x']",
             "*[starts-with(@a, 'x')]", "translate(a, 'x', b)", "translate(a, '\xC3\xA4', 'a')", "string-length()",
             "normalize-space()", "lang('en')", "id('x')", "sum(//a) + 1", "concat(a)", "substring(a)",
             // Of sets whose first node pugixml does not know, or whose string values overlap.
             "name(//a[1])", "name(//@a)", "name(//a/b)", "number(//a/b)", "sum(//a)",
             "sum((//a)[position() < 3])", "string()",
             // Parenthesised sets pugixml would sort, or without a position.
             "(//a/b)[1]", "(a)/b", "(a)[position() < 3]/b", "(//a)[1]//b", "(a)[b]",
             // Positions and comparisons of other shapes.
             "a[-1]", "a[1.5]", "a[last() - b]", "a[position()]", "a[position() = 1.5]", "a[count(b)]",
             "a[count(b) > c]", "a[b = c]", "a[b = 1]", "a[@b > 1]",
             // Parent steps from many nodes, or more than two.
             "*/..", "a/b/..", "//a/..", "//a[1]/..", "count(*/parent::*)", "*[1]/../*[1]/../*[1]/..",
             // Too many passes: every predicate is one.
             "a[1]/b[1]/c[1]/d[1]/e[1]/f[1]/g[1]/h[1]/i[1]", manyCompared, manyPositions,
             "count(//*[a/b/c/d/e/f/g/h/i/j/k/l/m/n/o])",
             // Sets compared with sets, or taken by a first node pugixml does not know.
             "a = b", "//a != a", "count(a) = //b", "//a/b + 1", "concat(//a/b, 'x')", "-//a/b",
             // No text of XPath, or of no form here.
             "a:*", "a/div", "./..[1]", "count(a, b)", "a[b = 'x", "a[", "a/", "//", "1 +", "(1", "a or",
             "a/ /b", "\xC3\xA4", tooLong})
        EXPECT_FALSE(linearXPathForm(text)) << text;
}

// Every step, every predicate and each path a predicate walks is a pass; a walk of this process
// over the document is two, the comparisons that order a parenthesised set one.
TEST(XPathLinearForm, CountsItsPasses)
{
    const struct {
        const char* text;
        size_t passes;
    } cases[] = {
        {"/", 0},
        {"name(/*)", 1},
        {"BoardInfo/SerialNumber", 2},
        {"count(//Range)", 2},
        {"//Range[position() = last()]", 5}, // and the search for its first node
        {"TEDSData[SerialNumber='1']", 4},   // and the check of the compared children's texts
        {"count(//*[count(*/*) > 3])", 4},
        {"(AI/Range)[2]", 4},
        {"(//Range)[1]/@Default", 4},
        {"string(//SerialNumber)", 5},
        {"sum(//Range/@Default)", 4},
        {"a[@b][c/@d][not(e)][1]", 6},
        {"*[1]/../*[last()]/../*", 7},
        {"name(a/b)", 4}, // asked as name((a/b)[1])
        {"concat(name(/*), ':', count(/*/*))", 4},
        {"string-length(//SerialNumber) > 8", 6},
        {"AI/@Range = '10'", 3},
    };
    for (const auto& c : cases) {
        const std::optional<XPathLinearForm> form = linearXPathForm(c.text);
        ASSERT_TRUE(form) << c.text;
        EXPECT_EQ(form->passes, c.passes) << c.text;
    }
}

// The first node of a set in document order that pugixml does not know sorted is asked as the
// first position of the set parenthesised, which pugixml sorts in passes.
TEST(XPathLinearForm, AsksTheFirstNodeOfAnOrderedSetByItsPosition)
{
    const struct {
        const char* text;
        const char* evaluated;
    } cases[] = {
        {"name(a/b)", "name((a/b)[1])"},
        {"string( BoardInfo/SerialNumber )", "string( (BoardInfo/SerialNumber)[1] )"},
        {"number(AI/@Default)", "number((AI/@Default)[1])"},
        {"concat(a/b, '-', c/d) = 'x'", "concat((a/b)[1], '-', (c/d)[1]) = 'x'"},
        {"a/b + 1", "(a/b)[1] + 1"},
        {"string(//SerialNumber)", ""},
        {"name(a[1]/b)", ""},
    };
    for (const auto& c : cases) {
        const std::optional<XPathLinearForm> form = linearXPathForm(c.text);
        ASSERT_TRUE(form) << c.text;
        EXPECT_EQ(form->evaluatedText, c.evaluated) << c.text;
    }
    const xpugi::DocumentPtr document = parsed("<R><a><x/></a><a><b>1</b><b>2</b></a><a><b>3</b></a></R>");
    for (const char* text : {"name(a/b)", "string(a/b)", "number(a/b)", "local-name(a/*)"}) {
        const pugi::xpath_query asked(text);
        const pugi::xpath_query evaluated(linearXPathForm(text)->evaluatedText.c_str());
        EXPECT_EQ(asked.evaluate_string(document->document_element()),
                  evaluated.evaluate_string(document->document_element()))
            << text;
    }
}

TEST(XPathLinearForm, NamesTheValuedElements)
{
    const struct {
        const char* text;
        std::vector<std::string_view> valued;
    } cases[] = {
        {"A[B = 'x'][@C = 'y']/D[E != 'z']", {"B", "E"}},
        {"string(//SerialNumber)", {"SerialNumber"}},
        {"sum(AI/Range)", {"Range"}},
        {"number(*[1])", {"*"}},
        {"string(.)", {"*"}},
        {"sum(/)", {"*"}},
        {"sum(AI/@Range)", {}},
        {"string(AI/text())", {}},
    };
    for (const auto& c : cases) {
        const std::optional<XPathLinearForm> form = linearXPathForm(c.text);
        ASSERT_TRUE(form) << c.text;
        EXPECT_EQ(form->valuedElements, c.valued) << c.text;
    }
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
    // The string value of any element, or of the document node, which holds its element's.
    const std::optional<XPathLinearForm> any = linearXPathForm("string(.)");
    ASSERT_TRUE(any);
    EXPECT_TRUE(linearOnDocument(*any, parsed("<R><A>x</A><B/></R>")->document_element()));
    EXPECT_FALSE(linearOnDocument(*any, parsed("<R><A>x</A><B>y</B></R>")->document_element()));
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
        const pugi::xpath_query query(textEvaluatedHere(*linear, form.text).c_str());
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
