// The check, the prints, the part prints and the print without a part cost time linear in the
// tree, whatever names and shapes it holds: each shape at a size and at sixteen times that size,
// the thread's CPU time of each walk compared (testing/cpu_scaling.h).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/cpu_scaling.h"
#include "testing/xml_cost_shapes.h"
#include "xml_wrapper/xml_print_repair.h"
#include "xml_wrapper/xpugi_document.h"

namespace xml_print_scaling_test {

using Shape = qn_testing::NamedShape;

struct Walk {
    const char* what;
    std::function<size_t(const pugi::xml_document&)> run;
};

pugi::xml_node part(const pugi::xml_document& document)
{
    return document.document_element().first_child();
}

TEST(XmlPrintScaling, EveryWalkGrowsAsTheTreeDoes)
{
    const std::vector<Shape> shapes = {
        {"a long namespace name", 16 << 10, qn_testing::longNamespaceName},
        {"prefixes declared above a part's attributes", 512,
         [](size_t count) { return qn_testing::prefixesDeclaredAbove(count, false); }},
        {"prefixes declared above a part's children", 512,
         [](size_t count) { return qn_testing::prefixesDeclaredAbove(count, true); }},
        {"names of one slot of std::hash", qn_testing::kMostNamesOfOneSlot / 16,
         [](size_t count) { return qn_testing::attributesOfOneStdHashSlot(count, 32); }},
        {"a deep chain", 2000, qn_testing::chainOf},
        {"a root of many attributes and many children", 1024, qn_testing::rootOfAttributesAndChildren},
        {"text in many small nodes", 64 << 10,
         [](size_t bytes) { return qn_testing::textInSmallNodes(bytes, 1100); }},
        // Large enough at both sizes that the print's buffers come from the same kind of
        // allocation (fresh pages), which would otherwise count against the larger size alone.
        {"text in one large node", 256 << 10, qn_testing::textInOneNode},
        {"many elements of one parent", 2048, qn_testing::elementsOfOneParent},
        {"many attributes on one element", 1024, qn_testing::attributesOfOneElement},
    };
    const std::vector<Walk> walks = {
        {"the check", [](const pugi::xml_document& d) { return xpugi::firstUnreadableItem(d) ? 1u : 0u; }},
        {"the compact print", [](const pugi::xml_document& d) { return xpugi::toString(d, false).size(); }},
        {"the pretty print", [](const pugi::xml_document& d) { return xpugi::toString(d, true).size(); }},
        {"the part print", [](const pugi::xml_document& d) { return xpugi::toString(part(d), false).size(); }},
        {"the print of the part's children",
         [](const pugi::xml_document& d) { return xpugi::childrenToString(part(d)).size(); }},
        {"the print without the part",
         [](const pugi::xml_document& d) { return xpugi::toStringWithout(d, part(d)).size(); }},
    };
    for (const Shape& shape : shapes) {
        const xpugi::DocumentPtr small = shape.build(shape.size);
        const xpugi::DocumentPtr large = shape.build(16 * shape.size);
        for (const Walk& walk : walks) {
            size_t written = 0;
            const auto on = [&](const xpugi::DocumentPtr& document) {
                return [&written, &walk, document] { written += walk.run(*document); };
            };
            const qn_testing::ScalingCost cost = qn_testing::scalingCost(on(small), on(large));
            EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * cost.smallCpu)
                << walk.what << " of " << shape.what << ": " << cost.smallCpu << " s, then " << cost.largeCpu
                << " s at sixteen times the size (" << cost.repeats << " times each; " << written << " bytes written)";
        }
    }
}

} // namespace xml_print_scaling_test
