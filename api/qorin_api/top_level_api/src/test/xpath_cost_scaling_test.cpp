// What pugixml's evaluation of an XPath text costs grows as the text's charge does, whatever
// the tree: each class of expressions over the shapes that cost it most (xpath_cost_classes.h),
// at a size and at sixteen times that size, the thread's CPU time per unit charged compared
// (testing/cpu_scaling.h). Work that outgrows its charge past the bound fails here; a square
// charged linearly grows only sixteen times faster, so the copies pugixml makes of string values
// are checked against their charge by what it allocates as well (xpath_visit_bound_test.cpp).

#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/test/xpath_cost_classes.h"
#include "qorin_api/top_level_api/src/test/xpath_sort_adversary.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <bit>
#include <string>

namespace xpath_cost_scaling_test {

using xml_services_test::evaluated;
using xpath_cost_classes::ExpressionClass;
using xpath_cost_classes::Expressions;
using xpath_cost_classes::Shape;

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

class XPathCostScaling : public ::testing::TestWithParam<ExpressionClass> {};

TEST_P(XPathCostScaling, CostsInProportionToTheCharge)
{
    for (const Expressions& expressions : GetParam().rows) {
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
                const qn_testing::ScalingCost cost =
                    qn_testing::scalingCost(on(small), on(large), expressions.smallSeconds);
                const double chargeGrowth = static_cast<double>(large.charge) / static_cast<double>(small.charge);
                EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * chargeGrowth * cost.smallCpu)
                    << cost.smallCpu << " s charged " << small.charge << ", then " << cost.largeCpu << " s charged "
                    << large.charge << " at sixteen times the size (" << cost.repeats << " times each; " << answers
                    << ")";
            }
        }
    }
}

// The order the adversary finds costs pugixml's sort the most, and the charge follows it. Counted
// on the copy of pugixml's sort: the adversary's order takes at least n n / 4 comparisons, a
// random one no more than 3 n log2 n, over eight times fewer at 2,048 leaves (the proof's ratio
// n / (12 log2 n) is 14 there, the count 44). On pugixml itself, in its CPU time: four times the
// leaves cost no more than the charge's growth allows with the margin of every scaling test, and
// the worst order costs more than twice a random one (some eight times, as counted), so that the
// copy sorts as pugixml does.
TEST(XPathSortCost, TheWorstOrderCostsAsCharged)
{
    using namespace xpath_sort_adversary;
    const LeafTree tree {8, 16, 16};
    const size_t n = tree.leaves();
    const size_t worst = comparisonsOf(worstOrder(n));
    const size_t random = comparisonsOf(randomOrder(n));
    EXPECT_GE(worst, n * n / 4);
    EXPECT_LE(random, 3 * n * static_cast<size_t>(std::bit_width(n)));
    EXPECT_GT(worst, 8 * random) << worst << " comparisons at the worst order, " << random << " at a random one";

    const xpugi::DocumentPtr document = tree.build();
    const pugi::xml_node root = document->document_element();
    const auto chargeOf = [&root](const std::string& text) {
        return xpathEvaluationCost(text, xpathDocumentSize(root)).work;
    };
    const std::string small = tree.firstOfLeaves(n / 4, true);
    const std::string large = tree.firstOfLeaves(n, true);
    const pugi::xpath_query smallQuery(small.c_str());
    const pugi::xpath_query largeQuery(large.c_str());
    const pugi::xpath_query randomQuery(tree.firstOfLeaves(n, false).c_str());
    size_t answers = 0;
    const auto on = [&answers, &root](const pugi::xpath_query& query) {
        return [&answers, &root, &query] { answers += evaluated(query, root); };
    };
    const qn_testing::ScalingCost cost = qn_testing::scalingCost(on(smallQuery), on(largeQuery));
    const double chargeGrowth = static_cast<double>(chargeOf(large)) / static_cast<double>(chargeOf(small));
    EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * chargeGrowth * cost.smallCpu)
        << cost.smallCpu << " s, then " << cost.largeCpu << " s at four times the leaves (" << answers << ")";
    const qn_testing::ScalingCost orders = qn_testing::scalingCost(on(randomQuery), on(largeQuery));
    EXPECT_GT(orders.largeCpu, 2 * orders.smallCpu)
        << "a random order " << orders.smallCpu << " s, the worst " << orders.largeCpu << " s";
}

INSTANTIATE_TEST_SUITE_P(Classes, XPathCostScaling, ::testing::ValuesIn(xpath_cost_classes::expressionClasses()),
                         [](const ::testing::TestParamInfo<ExpressionClass>& info) { return info.param.name; });

} // namespace xpath_cost_scaling_test
