#include "qorin_api/math_expr/builtin_registry.h"

#include "stateful_call.h"
#include "float_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace delays_test {

using math_expr::ValueInfo;
using math_expr_test::clock;
using math_expr_test::column;
using math_expr_test::expectSequence;
using math_expr_test::StatefulCall;

using math_expr_test::kNaN;

std::vector<double> run(const char* name, std::initializer_list<double> constants,
                        const std::vector<std::vector<double>>& rows)
{
    StatefulCall call(name, rows.front().size() + constants.size(), constants);
    return call.run(clock(0.001), rows);
}

TEST(Delay, LagsByTheConstantCount)
{
    const auto samples = column({1, 2, 3, 4, 5, 6});
    struct Case {
        std::initializer_list<double> constants;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{3}, {0, 0, 0, 1, 2, 3}},
        {{0}, {1, 2, 3, 4, 5, 6}},
        {{-0.5}, {1, 2, 3, 4, 5, 6}}, // truncated toward zero
        {{2.9}, {0, 0, 1, 2, 3, 4}},
        {{2, 7}, {7, 7, 1, 2, 3, 4}},
        {{1, kNaN}, {kNaN, 1, 2, 3, 4, 5}},
        // Invalid counts give NaN for ever.
        {{-1}, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}},
        {{kNaN}, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}},
        {{2147483648.0}, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}},
        {{1e300, 7}, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.constants.begin());
        expectSequence(run("delay", c.constants, samples), c.expected);
    }
}

TEST(Delay, RefusesALineItWillNotAllocate)
{
    // Valid counts beyond the bound of a delay line are refused before any allocation.
    for (double count : {2147483647.0, 1e9, static_cast<double>((1u << 24) + 1)})
        EXPECT_THROW(StatefulCall("delay", 2, {count}), std::length_error) << count;
    EXPECT_NO_THROW(StatefulCall("delay", 2, {static_cast<double>(1u << 16)}));
    // Missing constants.
    EXPECT_THROW(StatefulCall("delay", 2), std::out_of_range);
    EXPECT_THROW(StatefulCall("delay", 3, {2.0}), std::out_of_range);
}

TEST(GrowingDelay, GrowsButNeverShrinks)
{
    // rows: x, count
    expectSequence(run("experimentaldelay", {}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}), {kNaN, kNaN, 1, 2});
    // Lowering the count keeps the lag; raising it refills with NaN.
    expectSequence(run("experimentaldelay", {}, {{1, 2}, {2, 2}, {3, 0}, {4, 0}, {5, 3}, {6, 3}, {7, 3}}),
                   {kNaN, kNaN, 1, 2, kNaN, 3, 4});
    // NaN and negative counts only queue; afterwards the lag is what was queued.
    expectSequence(run("experimentaldelay", {}, {{1, kNaN}, {2, -5}, {3, 1e30}, {4, 0}, {5, 0}}),
                   {kNaN, kNaN, kNaN, 1, 2});
    expectSequence(run("experimentaldelay", {}, {{1, 0.9}, {2, -0.9}}), {1, 2});
}

TEST(Hold, TakesAtRisingTriggerEdges)
{
    // rows: x, trigger
    expectSequence(run("hold", {}, {{1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 1}}), {kNaN, 2, 2, 2, 5});
    // A trigger high at the first step takes at once; NaN is high.
    expectSequence(run("hold", {}, {{1, kNaN}, {2, 1}}), {1, 1});
    expectSequence(run("hold", {5}, {{1, 0}, {2, 1}, {3, 0}}), {5, 2, 2});
    // rows: x, trigger, arm. One take per arming.
    expectSequence(run("hold", {5}, {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {6, 0, 1}, {7, 1, 1}, {8, 0, 0}}),
                   {5, 2, 2, 2, 2, 7, 7});
    // An arm edge and a trigger edge in one step: armed first, then taken.
    expectSequence(run("hold", {5}, {{1, 1, 0}, {2, 0, 0}, {3, 1, 1}}), {1, 1, 3});
    EXPECT_THROW(StatefulCall("hold", 3), std::out_of_range);
    EXPECT_THROW(StatefulCall("hold", 4), std::out_of_range);
}

TEST(EdgeCounter, CountsRisingEdges)
{
    expectSequence(run("ecnt", {}, column({0, 1, 1, 0, 1})), {0, 1, 1, 1, 2});
    expectSequence(run("ecnt", {}, column({kNaN, 0, -1})), {1, 1, 2});
    // rows: x, arm. An arm high from the first step is no edge until it falls and rises.
    expectSequence(run("ecnt", {}, {{1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}}), {1, 1, 1, 1, 2, 2, 2});
    // rows: x, arm, reset. The reset clears the count, does not arm, and an x edge in the
    // same step counts when armed.
    expectSequence(run("ecnt", {}, {{1, 0, 0}, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}}),
                   {1, 1, 0, 0, 1, 1, 0});
}

TEST(DelaysAndCounters, DescribeTheirResults)
{
    const std::vector<ValueInfo> infos = {ValueInfo(-5.0, 7.0), ValueInfo(0.0, 1.0)};
    const auto* registry = math_expr::builtinRegistry();
    for (const auto& [name, arity] : std::vector<std::pair<const char*, std::size_t>> {
             {"delay", 2}, {"delay", 3}, {"experimentaldelay", 2}, {"hold", 2}, {"hold", 3}, {"hold", 4}}) {
        const auto infer = registry->statefulFunction(name, arity).inferInfo;
        EXPECT_EQ(infer(infos), infos.front()) << name << "/" << arity;
        EXPECT_THROW(infer({}), std::out_of_range) << name << "/" << arity;
    }
    for (std::size_t arity : {1u, 2u, 3u}) {
        EXPECT_EQ(registry->statefulFunction("ecnt", arity).inferInfo({}),
                  ValueInfo(0.0, std::numeric_limits<double>::max()));
    }
}

} // namespace delays_test
