#include "qorin_api/math_expr/builtin_registry.h"

#include "stateful_call.h"
#include "float_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace signal_generators_test {

using math_expr::TimeBase;
using math_expr::ValueInfo;
using math_expr_test::clock;
using math_expr_test::column;
using math_expr_test::expectSequence;
using math_expr_test::StatefulCall;

using math_expr_test::kNaN;
const double kPi = std::numbers::pi;


TEST(Waves, FollowTheIntegratedPhase)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> rows;
        std::vector<double> expected; // at phases 0.25, 0.5, 0.75, 1.0
    };
    const Case cases[] = {
        {"sinwave", column({1, 1, 1, 1}), {1, 0, -1, 0}},
        {"coswave", column({1, 1, 1, 1}), {0, -1, 0, 1}},
        {"sawwave", column({1, 1, 1, 1}), {-0.5, 0, 0.5, -1}},
        {"triwave", column({1, 1, 1, 1}), {0, 1, 0, -1}},
        {"pulsewave", {{1, 0.5}, {1, 0.5}, {1, 0.5}, {1, 0.5}}, {1, -1, -1, 1}},
        {"pulsewave", {{1, kNaN}, {1, 1.0}, {1, 0.0}, {1, 2.0}}, {-1, 1, -1, 1}},
        // Phase offsets in radians.
        {"sinwave", {{1, kPi / 2}, {1, kPi / 2}, {1, kPi / 2}, {1, kPi / 2}}, {0, -1, 0, 1}},
        {"coswave", {{1, kPi}, {1, kPi}, {1, kPi}, {1, kPi}}, {0, 1, 0, -1}},
        // π/4 is an eighth of a cycle: fractions 0.375, 0.625, 0.875, 0.125.
        {"sawwave", {{1, kPi / 4}, {1, kPi / 4}, {1, kPi / 4}, {1, kPi / 4}}, {-0.25, 0.25, 0.75, -0.75}},
        {"triwave", {{1, kPi / 4}, {1, kPi / 4}, {1, kPi / 4}, {1, kPi / 4}}, {0.5, 0.5, -0.5, -0.5}},
        {"pulsewave", {{1, 0.5, kPi / 4}, {1, 0.5, kPi / 4}, {1, 0.5, kPi / 4}, {1, 0.5, kPi / 4}}, {1, -1, -1, 1}},
        // Negative frequencies are not wrapped: fractions below 0 give values below -1.
        {"sawwave", column({-1, -1, -1, -1}), {-1.5, -2, -2.5, -1}},
        // The first step uses the plain input, then the trapezoid: 0.25, 0.25 + 0.25 × 2.
        {"integrate", column({1, 3, 3, 3}), {0.25, 0.75, 1.5, 2.25}},
        {"integrate", column({0, 2, 2, -2}), {0, 0.25, 0.75, 0.75}},
    };
    for (const Case& c : cases) {
        StatefulCall call(c.name, c.rows.front().size());
        SCOPED_TRACE(c.name);
        expectSequence(call.run(clock(0.25), c.rows), c.expected, 1e-12);
    }
}

TEST(Waves, NaNRateSpoilsThePhaseForGood)
{
    StatefulCall sine("sinwave", 1);
    expectSequence(sine.run(clock(0.25), column({kNaN, 1, 1})), {kNaN, kNaN, kNaN}, 0);
    StatefulCall integral("integrate", 1);
    expectSequence(integral.run(clock(0.5), column({1, 1, 1})), {0.5, 1.0, 1.5}, 0);
}

TEST(Chirp, SweepsLinearlyAndRestarts)
{
    const double f0 = 10.0, f1 = 20.0, sweep = 2.0;
    StatefulCall chirp("chirp", 3, {f0, f1, sweep});
    const TimeBase tb = clock(0.001);
    for (std::uint64_t sample = 0; sample < 5000; sample += 37) {
        TimeBase at = tb;
        at.sampleCount = sample;
        // Phase of a linear sweep: 2π (f0 τ + (f1 - f0) τ² / 2T), τ restarting every T seconds.
        const double tau = std::fmod(at.time(), sweep);
        const double expected = std::sin(2 * kPi * (f0 * tau + (f1 - f0) * tau * tau / (2 * sweep)));
        EXPECT_NEAR(chirp.step(at, {}), expected, 1e-9) << "t = " << at.time();
    }
    TimeBase restart = tb;
    restart.sampleCount = 2000;
    EXPECT_NEAR(chirp.step(restart, {}), 0.0, 1e-12);
    EXPECT_THROW(StatefulCall("chirp", 3, {10.0, 20.0}), std::out_of_range);
}

// Level after each step of an envelope with the given gate sequence (rate 1000 S/s).
std::vector<double> envelope(std::vector<double> gates, double attack, double decay, double sustain, double release)
{
    StatefulCall adsr("adsr", 5);
    std::vector<std::vector<double>> rows;
    for (double gate : gates)
        rows.push_back({gate, attack, decay, sustain, release});
    return adsr.run(clock(0.001), rows);
}

TEST(Envelope, SkipsTheAttackWhenTheGateIsOnFromTheStart)
{
    const std::vector<double> levels = envelope(std::vector<double>(500, 1.0), 0.1, 0.1, 0.5, 0.1);
    EXPECT_NEAR(levels.front(), 0.5 * 7.0 / 100.0, 1e-12);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_LE(levels.back(), 0.5);
    EXPECT_NEAR(levels.back(), 0.5, 1e-6);
}

TEST(Envelope, AttacksDecaysAndReleases)
{
    std::vector<double> gates(1, 0.0);
    gates.resize(801, 1.0);
    gates.resize(1201, 0.0);
    const std::vector<double> levels = envelope(gates, 0.1, 0.1, 0.5, 0.1);
    const auto peak = std::max_element(levels.begin(), levels.begin() + 801);
    EXPECT_GE(*peak, 0.999);
    EXPECT_LT(*peak, 1.0);
    // After the peak it falls towards the sustain level, never below it.
    EXPECT_TRUE(std::is_sorted(peak, levels.begin() + 801, std::greater<>()));
    EXPECT_NEAR(levels[800], 0.5, 1e-6);
    EXPECT_GE(levels[800], 0.5);
    // Released: exponential fall towards 0.
    EXPECT_NEAR(levels[801], 0.5 * (1 - 7.0 / 100.0), 1e-9);
    EXPECT_LT(levels.back(), 1e-3);
    EXPECT_GT(levels.back(), 0.0);
}

TEST(Envelope, ZeroAndNegativeTimes)
{
    // Attack 0: full level at the first on-step after an off-step; release 0: silence at once.
    expectSequence(envelope({0, 1, 1, 0, 0}, 0, 0, 0.5, 0), {0, 1, 0.5, 0, 0}, 1e-12);
    // Negative times are linear ramps of 1 per |time| seconds (10 ms: 0.1 per step).
    expectSequence(envelope({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, -0.008, -0.02, 0.8, 0),
               {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 0.95, 0.9, 0.85, 0.8, 0.8}, 1e-12);
    expectSequence(envelope({0, 1, 0, 0, 0, 0, 0}, 0, 0, 0.5, -0.02), {0, 1, 0.95, 0.9, 0.85, 0.8, 0.75}, 1e-12);
    // Sustain above 1 is capped, a NaN sustain is 0; a NaN gate counts as on.
    expectSequence(envelope({1, 1}, 0.1, 0, 5.0, 0.1), {1, 1}, 1e-12);
    expectSequence(envelope({1, kNaN}, 0.1, 0, kNaN, 0.1), {0, 0}, 1e-12);
    expectSequence(envelope({0, kNaN}, 0, 0, 0.5, 0.1), {0, 1}, 1e-12);
}

// Second-order Butterworth by the bilinear transform with a pre-warped cutoff, written
// from the analogue prototype 1 / (s² + √2 s + 1) (and s² / (...) for the high-pass).
class ButterworthReference {
public:
    ButterworthReference(bool highPass, double cutoff, double sampleRate) : highPass_(highPass)
    {
        setCutoff(cutoff, sampleRate);
    }
    void setCutoff(double cutoff, double sampleRate)
    {
        const double k = std::tan(kPi * cutoff / sampleRate);
        const double norm = 1.0 / (1.0 + std::numbers::sqrt2 * k + k * k);
        b0_ = highPass_ ? norm : k * k * norm;
        b1_ = highPass_ ? -2.0 * b0_ : 2.0 * b0_;
        b2_ = b0_;
        a1_ = 2.0 * (k * k - 1.0) * norm;
        a2_ = (1.0 - std::numbers::sqrt2 * k + k * k) * norm;
    }
    double filter(double x)
    {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    bool highPass_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A reproducible test signal: a few tones and a step.
double testSignal(int n)
{
    return std::sin(0.05 * n) + 0.5 * std::sin(1.3 * n + 0.4) + 0.25 * std::cos(2.9 * n) + (n >= 300 ? 1.0 : 0.0);
}

TEST(BiquadFilters, MatchAButterworthDesignForQualityOneOverRootTwo)
{
    const double rate = 48000.0;
    const TimeBase tb = clock(1.0 / rate, rate);
    for (bool highPass : {false, true}) {
        SCOPED_TRACE(highPass ? "highpass" : "lowpass");
        StatefulCall filter(highPass ? "highpass" : "lowpass", 3);
        ButterworthReference reference(highPass, 1000.0, rate);
        TimeBase at = tb;
        for (int n = 0; n < 1000; ++n, ++at.sampleCount) {
            // The cutoff moves half-way: the coefficients must follow.
            const double cutoff = n < 500 ? 1000.0 : 5000.0;
            if (n == 500)
                reference.setCutoff(cutoff, rate);
            const double x = testSignal(n);
            ASSERT_NEAR(filter.step(at, {x, cutoff, 1.0 / std::numbers::sqrt2}), reference.filter(x), 1e-9)
                << "sample " << n;
        }
    }
}

// Steady-state amplitude of a filter's answer to a sine at the given frequency.
double amplitudeAt(const char* name, double frequency, double cutoff, std::initializer_list<double> quality)
{
    const double rate = 10000.0;
    StatefulCall filter(name, 2 + quality.size());
    TimeBase at = clock(1.0 / rate, rate);
    double peak = 0.0;
    for (int n = 0; n < 20000; ++n, ++at.sampleCount) {
        const double x = std::sin(2 * kPi * frequency * n / rate);
        const double y = quality.size() ? filter.step(at, {x, cutoff, *quality.begin()}) : filter.step(at, {x, cutoff});
        if (n >= 10000)
            peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

TEST(BiquadFilters, GainAtTheCutoffIsTheQuality)
{
    // The two-argument forms use a quality of 1, not 1/√2.
    EXPECT_NEAR(amplitudeAt("lowpass", 500.0, 500.0, {}), 1.0, 2e-3);
    EXPECT_NEAR(amplitudeAt("highpass", 500.0, 500.0, {}), 1.0, 2e-3);
    EXPECT_NEAR(amplitudeAt("lowpass", 500.0, 500.0, {std::numbers::sqrt2 / 2}), std::numbers::sqrt2 / 2, 2e-3);
    EXPECT_NEAR(amplitudeAt("highpass", 500.0, 500.0, {3.0}), 3.0, 6e-3);
    // Far into the stop band: about 12 dB per octave.
    EXPECT_LT(amplitudeAt("lowpass", 4000.0, 250.0, {}), 0.01);
    EXPECT_LT(amplitudeAt("highpass", 15.0, 1000.0, {}), 0.001);
}

TEST(BiquadFilters, SettleOnAConstantAndKeepANaNForGood)
{
    StatefulCall lowpass("lowpass", 2);
    StatefulCall highpass("highpass", 2);
    const TimeBase tb = clock(0.001);
    TimeBase at = tb;
    double low = 0, high = 0;
    for (int n = 0; n < 2000; ++n, ++at.sampleCount) {
        low = lowpass.step(at, {3.0, 20.0});
        high = highpass.step(at, {3.0, 20.0});
    }
    EXPECT_NEAR(low, 3.0, 1e-9);
    EXPECT_NEAR(high, 0.0, 1e-9);

    StatefulCall poisoned("lowpass", 2);
    const std::vector<double> outputs = poisoned.run(tb, {{1, 20}, {kNaN, 20}, {1, 20}, {1, 20}});
    EXPECT_FALSE(std::isnan(outputs[0]));
    for (std::size_t n = 1; n < outputs.size(); ++n)
        EXPECT_TRUE(std::isnan(outputs[n])) << "sample " << n;
}

TEST(CombFilter, FeedsBackAfterTheLoopLength)
{
    const TimeBase tb = clock(0.001, 1000.0);
    StatefulCall comb("combfeedback", 3, {0.5});
    std::vector<std::vector<double>> impulse(9, {0.0, 250.0});
    impulse[0][0] = 1.0;
    expectSequence(comb.run(tb, impulse), {1, 0, 0, 0, 0.5, 0, 0, 0, 0.25}, 0);

    // A quotient below 1 (a frequency above the sample rate, or between -rate and 0) is a
    // loop of one sample; without constants the gain is 1.
    for (double frequency : {5000.0, -2000.0}) {
        StatefulCall shortLoop("combfeedback", 3, {0.5});
        expectSequence(shortLoop.run(tb, {{1, frequency}, {0, frequency}, {0, frequency}}), {1, 0.5, 0.25}, 0);
    }
    StatefulCall unity("combfeedback", 3);
    expectSequence(unity.run(tb, {{1, 500}, {0, 500}, {0, 500}, {2, 500}}), {1, 0, 1, 2}, 0);
}

TEST(CombFilter, CutsTheLoopAndWrapsThePosition)
{
    const TimeBase tb = clock(0.001, 1000.0);
    StatefulCall comb("combfeedback", 3, {0.5});
    // Loop 4 for three samples (position 3), then loop 2: the buffer keeps [1, 0] and the
    // step uses slot 0.
    expectSequence(comb.run(tb, {{1, 250}, {0, 250}, {0, 250}, {0, 500}, {0, 500}, {0, 500}}), {1, 0, 0, 0.5, 0, 0.25}, 0);
}

TEST(CombFilter, RefusesLoopLengthsItCannotHold)
{
    TimeBase tb = clock(0.001, 1000.0);
    StatefulCall comb("combfeedback", 3, {0.5});
    EXPECT_EQ(comb.step(tb, {1.0, 250.0}), 1.0);
    TimeBase huge = tb;
    huge.sampleRate = 1e12;
    const std::pair<TimeBase, double> refused[] = {
        {tb, kNaN},                                      // NaN quotient
        {tb, 0.0},                                       // infinite loop
        {tb, -1000.0},                                   // quotient -1
        {tb, -1.0},                                      // quotient -1000
        {huge, 1.0},                                     // 10^12 samples
        {tb, 1000.0 / static_cast<double>(1u << 25)},   // beyond the bound
    };
    for (const auto& [clockOfStep, frequency] : refused)
        EXPECT_THROW(comb.step(clockOfStep, {0.0, frequency}), std::length_error) << frequency;
    // Nothing changed: the impulse still comes back after four samples.
    expectSequence(comb.run(tb, {{0, 250}, {0, 250}, {0, 250}, {0, 250}}), {0, 0, 0, 0.5}, 0);
}

TEST(GeneratorsAndFilters, DescribeTheirResults)
{
    const std::vector<ValueInfo> infos = {ValueInfo(-5.0, 7.0), ValueInfo(0.0, 100.0)};
    const auto* registry = math_expr::builtinRegistry();
    for (const auto& [name, arity] : std::vector<std::pair<const char*, std::size_t>> {
             {"sinwave", 1}, {"coswave", 2}, {"sawwave", 1}, {"triwave", 2}, {"pulsewave", 3}, {"integrate", 1},
             {"chirp", 3}}) {
        EXPECT_EQ(registry->statefulFunction(name, arity).inferInfo(infos), ValueInfo(-1.0, 1.0)) << name;
    }
    EXPECT_EQ(registry->statefulFunction("adsr", 5).inferInfo(infos), ValueInfo(0.0, 1.0));
    for (const auto& [name, arity] : std::vector<std::pair<const char*, std::size_t>> {
             {"lowpass", 2}, {"lowpass", 3}, {"highpass", 2}, {"highpass", 3}, {"combfeedback", 3}}) {
        const auto infer = registry->statefulFunction(name, arity).inferInfo;
        EXPECT_EQ(infer(infos), infos.front()) << name;
        EXPECT_THROW(infer({}), std::out_of_range) << name;
    }
}

} // namespace signal_generators_test
