// What pugixml's evaluation of an XPath text costs grows as the text's charge does, whatever
// the tree: each class of expressions over the shapes that cost it most, at a size and at
// sixteen times that size, the thread's CPU time per unit charged compared
// (testing/cpu_scaling.h). Work that outgrows its charge past the bound fails here; a square
// charged linearly grows only sixteen times faster, so the copies pugixml makes of string values
// are checked against their charge by what it allocates as well (xpath_visit_bound_test.cpp).
// Over text in many small nodes every string value costs the square of its text: there the
// functions of a class are evaluated together, which keeps the sixteen-fold size affordable.

#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"
#include "testing/cpu_scaling.h"
#include "testing/xml_cost_shapes.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace xpath_cost_scaling_test {

using xml_services_test::evaluated;

using Shape = qn_testing::NamedShape;

const Shape kTextInSmallNodes {"text in many small nodes", 8U << 10U,
                               [](size_t bytes) { return qn_testing::textInSmallNodes(bytes, 1100); }};
const Shape kTextInOneNode {"text in one large node", 64U << 10U, qn_testing::textInOneNode};
const Shape kElementsOfOneParent {"many elements of one parent", 2048, qn_testing::elementsOfOneParent};
const Shape kAttributesOfOneElement {"many attributes on one element", 1024, qn_testing::attributesOfOneElement};
const Shape kRootOfAttributesAndChildren {"a root of many attributes and many children", 1024,
                                          qn_testing::rootOfAttributesAndChildren};
const Shape kChain {"a deep chain", 2000, qn_testing::chainOf};
// lang() and namespace-uri() walk every ancestor of each node and its attributes: the square of
// these shapes.
const Shape kShortChain {"a chain", 250, qn_testing::chainOf};
const Shape kFewAttributesAndChildren {"a root of many attributes and many children", 256,
                                       qn_testing::rootOfAttributesAndChildren};
const Shape kFewPrefixesAbove {"prefixes declared above a part's children", 128,
                               [](size_t count) { return qn_testing::prefixesDeclaredAbove(count, true); }};
const Shape kLongNamespaceName {"a long namespace name", 16U << 10U, qn_testing::longNamespaceName};

// Expressions of one class, each over each of the shapes.
struct Expressions {
    std::vector<const char*> texts;
    std::vector<const Shape*> shapes;
};

// The charge of the text in the document, and the work of evaluating it there.
struct Evaluation {
    xpugi::DocumentPtr document;
    pugi::xml_node context;
    size_t charge;
    Evaluation(const Shape& shape, size_t size, const char* expression)
        : document(shape.build(size)), context(document->document_element()),
          charge(xpathEvaluationCost(expression, xpathDocumentSize(context)).work)
    {
    }
};

void expectCostsInProportionToTheirCharges(const std::vector<Expressions>& table)
{
    for (const Expressions& expressions : table) {
        for (const Shape* shape : expressions.shapes) {
            for (const char* expression : expressions.texts) {
                SCOPED_TRACE(std::string(expression) + " over " + shape->what);
                const pugi::xpath_query query(expression);
                const Evaluation small(*shape, shape->size, expression);
                const Evaluation large(*shape, 16 * shape->size, expression);
                size_t answers = 0;
                const auto on = [&](const Evaluation& evaluation) {
                    return [&answers, &query, &evaluation] { answers += evaluated(query, evaluation.context); };
                };
                const qn_testing::ScalingCost cost = qn_testing::scalingCost(on(small), on(large));
                const double chargeGrowth = static_cast<double>(large.charge) / static_cast<double>(small.charge);
                EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * chargeGrowth * cost.smallCpu)
                    << cost.smallCpu << " s charged " << small.charge << ", then " << cost.largeCpu << " s charged "
                    << large.charge << " at sixteen times the size (" << cost.repeats << " times each; " << answers
                    << ")";
            }
        }
    }
}

TEST(XPathCostScaling, StringValues)
{
    expectCostsInProportionToTheirCharges({{{"string(/)", "concat(/, /)", "string-length(/) + string-length(/)"},
                                            {&kTextInSmallNodes, &kTextInOneNode, &kChain}}});
}

TEST(XPathCostScaling, StringFunctions)
{
    expectCostsInProportionToTheirCharges({
        {{"normalize-space(/)", "substring(/, 2)", "substring-before(/, 'x')", "substring-after(/, 't')",
          "translate(/, 't', 'u')", "contains(/, 'x')", "starts-with(/, 'x')"},
         {&kTextInOneNode}},
        {{"concat(normalize-space(/), substring(/, 2), substring-before(/, 'x'), substring-after(/, 't'), "
          "translate(/, 't', 'u'), contains(/, 'x'), starts-with(/, 'x'))"},
         {&kTextInSmallNodes}},
    });
}

TEST(XPathCostScaling, Numbers)
{
    expectCostsInProportionToTheirCharges({
        {{"number(/)", "sum(//node())", "count(//node())", "sum(//@*)"},
         {&kElementsOfOneParent, &kAttributesOfOneElement}},
        {{"number(/) + sum(//node()) + count(//node())"}, {&kTextInSmallNodes}},
    });
}

TEST(XPathCostScaling, ComparisonsOfNodeSets)
{
    expectCostsInProportionToTheirCharges({
        {{"/ = 'x'", "//node() = 'x'", "//node() < 1", "/ = /", "count(//*[. = 'x'])", "count(//@*[. = 1])"},
         {&kElementsOfOneParent, &kRootOfAttributesAndChildren}},
        {{"/ = 'x' or //node() < 1 or (/ = /) or count(//*[. = 'x']) > 0"}, {&kTextInSmallNodes}},
    });
}

TEST(XPathCostScaling, Booleans)
{
    expectCostsInProportionToTheirCharges({
        {{"boolean(//node())", "not(//*[. = 'x'])"}, {&kElementsOfOneParent}},
        {{"boolean(//node()) and not(//*[. = 'x'])"}, {&kTextInSmallNodes}},
    });
}

TEST(XPathCostScaling, Lang)
{
    expectCostsInProportionToTheirCharges(
        {{{"count(//node()[lang('x')])"}, {&kShortChain, &kAttributesOfOneElement, &kFewAttributesAndChildren}}});
}

TEST(XPathCostScaling, Names)
{
    expectCostsInProportionToTheirCharges({{{"count(//*[name() = 'x'])", "count(//*[local-name() = 'x'])",
                                             "count(//*[namespace-uri() = 'x'])", "count(//@*[namespace-uri() = 'x'])"},
                                            {&kFewPrefixesAbove, &kLongNamespaceName, &kAttributesOfOneElement}}});
}

TEST(XPathCostScaling, Id)
{
    expectCostsInProportionToTheirCharges(
        {{{"count(id(//node()))", "count(id(string(/)))"}, {&kTextInSmallNodes, &kElementsOfOneParent}}});
}

} // namespace xpath_cost_scaling_test
