// The check, the prints and the part prints cost time linear in the tree, whatever names and
// shapes it holds: each shape at a size and at sixteen times that size, the thread's CPU time of
// each walk compared. Linear work grows sixteen times, work that grows with the square of the
// size 256 times; the bound of 64 leaves room for what a loaded machine and a larger working set
// add.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "testing/xml_cost_shapes.h"
#include "xml_wrapper/xml_print_repair.h"
#include "xml_wrapper/xpugi_document.h"

namespace xml_print_scaling_test {

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The least CPU time over a few runs of the work repeated so often: what the work costs, without
// what the machine added.
double leastCpuSeconds(const std::function<void()>& work, size_t repeats)
{
    double least = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3; ++run) {
        const double start = threadCpuSeconds();
        for (size_t i = 0; i < repeats; ++i)
            work();
        least = std::min(least, threadCpuSeconds() - start);
    }
    return least;
}

struct Shape {
    const char* what;
    size_t size;
    std::function<xpugi::DocumentPtr(size_t)> build;
};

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
    };
    const std::vector<Walk> walks = {
        {"the check", [](const pugi::xml_document& d) { return xpugi::firstUnreadableItem(d) ? 1u : 0u; }},
        {"the compact print", [](const pugi::xml_document& d) { return xpugi::toString(d, false).size(); }},
        {"the pretty print", [](const pugi::xml_document& d) { return xpugi::toString(d, true).size(); }},
        {"the part print", [](const pugi::xml_document& d) { return xpugi::toString(part(d), false).size(); }},
        {"the print of the part's children",
         [](const pugi::xml_document& d) { return xpugi::childrenToString(part(d)).size(); }},
    };
    for (const Shape& shape : shapes) {
        const xpugi::DocumentPtr small = shape.build(shape.size);
        const xpugi::DocumentPtr large = shape.build(16 * shape.size);
        for (const Walk& walk : walks) {
            size_t written = 0;
            const auto on = [&](const xpugi::DocumentPtr& document) {
                return [&written, &walk, document] { written += walk.run(*document); };
            };
            // Repeated so that the smaller size takes a measurable time.
            const double once = leastCpuSeconds(on(small), 1);
            const auto repeats = static_cast<size_t>(std::ceil(0.005 / std::max(once, 1e-6)));
            const double smallCpu = leastCpuSeconds(on(small), repeats);
            const double largeCpu = leastCpuSeconds(on(large), repeats);
            EXPECT_LT(largeCpu, 64 * smallCpu) << walk.what << " of " << shape.what << ": " << smallCpu << " s, then "
                                               << largeCpu << " s at sixteen times the size (" << repeats
                                               << " times each; " << written << " bytes written)";
        }
    }
}

} // namespace xml_print_scaling_test
