#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/units/unit_catalog.h"

#include "stateful_call.h"
#include "float_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace running_measurements_test {

using math_expr::ValueInfo;
using math_expr_test::clock;
using math_expr_test::column;
using math_expr_test::expectSequence;
using math_expr_test::StatefulCall;

using math_expr_test::kNaN;
using math_expr_test::kInf;
constexpr double kLargest = std::numeric_limits<double>::max();


std::vector<double> run(const char* name, const std::vector<std::vector<double>>& rows, double interval = 1.0)
{
    StatefulCall call(name, rows.front().size());
    return call.run(clock(interval), rows);
}

TEST(RunningMeasurements, FollowTheSamplesSoFar)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> rows;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"rsum", column({1, 1, 1}), {1, 2, 3}},
        {"rmin", column({3, 1, 2}), {3, 1, 1}},
        {"rmax", column({3, 1, 2}), {3, 3, 3}},
        // A NaN becomes the extreme and the next sample replaces it.
        {"rmax", column({3, kNaN, 2}), {3, kNaN, 2}},
        {"rmin", column({3, kNaN, 5}), {3, kNaN, 5}},
        // Infinities never beat the initial bounds.
        {"rmax", column({-kInf}), {-kLargest}},
        {"rmin", column({kInf}), {kLargest}},
        {"rp2p", column({1, 3, 2}), {0, 2, 2}},
        {"ravg", column({1, 2, 3}), {1, 1.5, 2}},
        {"racrms", column({1, 3}), {0, 1}},
        {"rrms", column({3, 4}), {3, std::sqrt(12.5)}},
        // A NaN poisons the sums for good.
        {"rsum", column({1, kNaN, 1}), {1, kNaN, kNaN}},
        {"ravg", column({1, kNaN, 1}), {1, kNaN, kNaN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSequence(run(c.name, c.rows), c.expected);
    }
}

// A reset edge starts the measurement over with the sample of that step, exactly as a
// fresh one-argument call started at that step.
TEST(RunningMeasurements, ResetStartsANewRun)
{
    const std::vector<double> samples = {4, -2, kNaN, 7, 1.5, -3, 8, 2};
    const std::vector<double> resets = {0, 0, 0, 1, 1, 0, 1, 0};
    for (const char* name : {"rsum", "rmin", "rmax", "rp2p", "ravg", "rrms", "racrms"}) {
        SCOPED_TRACE(name);
        StatefulCall withReset(name, 2);
        auto fresh = std::make_unique<StatefulCall>(name, 1);
        const math_expr::TimeBase tb = clock(1.0);
        for (std::size_t n = 0; n < samples.size(); ++n) {
            if (n == 3 || n == 6)
                fresh = std::make_unique<StatefulCall>(name, 1);
            const double expected = fresh->step(tb, {samples[n]});
            const double actual = withReset.step(tb, {samples[n], resets[n]});
            if (n >= 3) {
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(actual)) << "step " << n;
                else
                    EXPECT_DOUBLE_EQ(actual, expected) << "step " << n;
            }
        }
    }
}

TEST(RunningMeasurements, MatchADirectComputation)
{
    // A large offset makes a naive sum of squares lose every digit of the deviation.
    std::vector<double> samples;
    std::uint32_t state = 12345;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1664525u + 1013904223u;
        samples.push_back(1e6 + static_cast<double>(state >> 8) / (1 << 24) - 0.5);
    }
    double sum = 0.0;
    for (double x : samples)
        sum += x;
    const double mean = sum / static_cast<double>(samples.size());
    double deviations = 0.0, squares = 0.0, minimum = samples[0], maximum = samples[0];
    for (double x : samples) {
        deviations += (x - mean) * (x - mean);
        squares += x * x;
        minimum = std::min(minimum, x);
        maximum = std::max(maximum, x);
    }
    const double n = static_cast<double>(samples.size());

    std::vector<std::vector<double>> rows;
    for (double x : samples)
        rows.push_back({x});
    const auto last = [&](const char* name) { return run(name, rows).back(); };
    EXPECT_NEAR(last("ravg"), mean, 1e-7);
    EXPECT_NEAR(last("racrms"), std::sqrt(deviations / n), 1e-8);
    EXPECT_NEAR(last("rrms"), std::sqrt(squares / n), 1e-6);
    EXPECT_EQ(last("rsum"), sum);
    EXPECT_EQ(last("rmin"), minimum);
    EXPECT_EQ(last("rmax"), maximum);
    EXPECT_EQ(last("rp2p"), maximum - minimum);
}

TEST(LatchedEdge, LatchesUntilReset)
{
    expectSequence(run("edge", {{0, 0}, {1, 0}, {0, 0}, {0, 0}}), {0, 1, 1, 1});
    // Reset while x is low: 0 until x rises again.
    expectSequence(run("edge", {{1, 0}, {0, 1}, {0, 0}, {1, 0}}), {1, 0, 0, 1});
    // Reset while x is high: latched again at once.
    expectSequence(run("edge", {{1, 0}, {1, 1}, {1, 1}, {1, 0}}), {1, 1, 1, 1});
    // NaN is high.
    expectSequence(run("edge", {{kNaN, 0}}), {1});
}

TEST(Timing, PeriodBetweenAcceptedRisingEdges)
{
    // Interval 0.25 s: rising edges at t = 1.0 and t = 1.5.
    expectSequence(run("period", column({0, 0, 0, 0, 1, 0, 1, 1, 0}), 0.25),
                   {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, 0.5, 0.5, 0.5});
    // Armed once at construction: later edges wait for an arm edge, then measure from the
    // last accepted edge (t = 0).
    expectSequence(run("period", {{1, 0}, {0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {0, 0}, {1, 0}}),
                   {kNaN, kNaN, kNaN, kNaN, kNaN, 5, 5, 5});
    // An arm edge in the step of an x edge arms it in time.
    expectSequence(run("period", {{1, 0}, {0, 0}, {1, 1}}), {kNaN, kNaN, 2});
}

TEST(Timing, DutyCycleOfTheLastFullCycle)
{
    // High at t = 0, low at t = 0.25, high again at t = 1.0.
    expectSequence(run("dutycycle", column({1, 0, 0, 0, 1, 1, 0, 0, 1}), 0.25),
                   {kNaN, kNaN, kNaN, kNaN, 0.25, 0.25, 0.25, 0.25, 0.5});
    // One measurement per arming; a rise ignored for lack of arming does not move the rise
    // time, while falls are always taken.
    const std::vector<std::vector<double>> armed = {
        {1, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 0},
    };
    expectSequence(run("dutycycle", armed), {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, 4.0 / 6.0, 4.0 / 6.0});
}

TEST(Timing, ValueDifferenceBetweenStartAndStop)
{
    // rows: x, start, stop
    expectSequence(run("measdiff", {{5, 0, 1}, {6, 1, 0}, {8, 1, 0}, {9, 0, 0}, {12, 0, 1}, {20, 0, 1}}),
                   {kNaN, kNaN, kNaN, kNaN, 6, 6});
    // A start edge while running is ignored; start and stop together while idle give 0.
    expectSequence(run("measdiff", {{1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 1}, {5, 0, 0}, {7, 1, 1}}),
                   {kNaN, kNaN, kNaN, 3, 3, 0});
}

TEST(Timing, StopwatchTimesTheCurrentOrLastRun)
{
    // rows: start, stop; one step per second; start rises at t = 1, stop at t = 3.
    expectSequence(run("stopwatch", {{0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 0}}),
                   {kNaN, 0, 1, 2, 2, 0, 1});
    // A stop and a new start in one step: the run just ended is reported, the new one runs.
    expectSequence(run("stopwatch", {{1, 0}, {0, 0}, {1, 1}, {0, 0}}), {0, 1, 2, 1});
    // Start and stop together while stopped end the run at once.
    expectSequence(run("stopwatch", {{1, 1}, {0, 0}}), {0, 0});
}

TEST(Timing, AccumulatingStopwatchAddsRunsUntilReset)
{
    // rows: start, stop, reset. Runs of 2 s and 1 s, then a reset, then a new run.
    const std::vector<std::vector<double>> rows = {
        {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
        {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0},
    };
    expectSequence(run("stopwatch", rows), {0, 1, 2, 2, 2, 3, kNaN, kNaN, 0, 1});
    // A stop and a reset in one step report the total at the stop.
    expectSequence(run("stopwatch", {{1, 0, 0}, {0, 0, 0}, {0, 1, 1}, {0, 0, 0}}), {0, 1, 2, kNaN});
    // A reset while running stops the watch; a start still high counts as a new edge.
    expectSequence(run("stopwatch", {{1, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, 0}}), {0, kNaN, 0, 1});
}

TEST(RunningMeasurements, DescribeTheirResults)
{
    const units::UnitCatalog catalog;
    const ValueInfo volts(&catalog, "V", -3.0, 2.0);
    const std::vector<ValueInfo> infos = {volts, ValueInfo(0.0, 1.0)};
    const auto* registry = math_expr::builtinRegistry();
    const auto infer = [&](const char* name, std::size_t arity, std::span<const ValueInfo> arguments) {
        return registry->statefulFunction(name, arity).inferInfo(arguments);
    };
    const ValueInfo defaultRange(-1000.0, 1000.0);
    for (std::size_t arity : {1u, 2u}) {
        EXPECT_EQ(infer("rsum", arity, infos), defaultRange);
        for (const char* name : {"rmin", "rmax", "ravg"}) {
            EXPECT_EQ(infer(name, arity, infos), volts) << name;
            EXPECT_EQ(infer(name, arity, {}), defaultRange) << name;
        }
        EXPECT_EQ(infer("rp2p", arity, infos), ValueInfo(&catalog, "V", 0.0, 5.0));
        EXPECT_EQ(infer("rrms", arity, infos), ValueInfo(&catalog, "V", 0.0, 3.0));
        EXPECT_EQ(infer("racrms", arity, infos), ValueInfo(&catalog, "V", 0.0, 3.0));
        EXPECT_EQ(infer("rp2p", arity, {}), defaultRange);
        EXPECT_EQ(infer("rrms", arity, {}), defaultRange);
        EXPECT_EQ(infer("dutycycle", arity, infos), ValueInfo(0.0, 1.0));
        EXPECT_EQ(infer("period", arity, infos), ValueInfo(0.0, 10.0));
        EXPECT_EQ(infer("stopwatch", arity + 1, infos), ValueInfo(0.0, 60.0));
    }
    const std::vector<ValueInfo> nanBound = {ValueInfo(kNaN, 2.0)};
    // A NaN bound is kept, not passed over.
    EXPECT_TRUE(std::isnan(infer("rrms", 1, nanBound).maximum));
    EXPECT_EQ(infer("edge", 2, infos), ValueInfo(0.0, 1.0));
    EXPECT_EQ(infer("edge", 2, {}), defaultRange);
    const ValueInfo difference = infer("measdiff", 3, infos);
    EXPECT_EQ(difference, ValueInfo(-5.0, 5.0));
    EXPECT_EQ(difference.catalog, nullptr);
    EXPECT_THROW(infer("measdiff", 3, {}), std::out_of_range);
}

} // namespace running_measurements_test
