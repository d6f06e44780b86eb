#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"
#include "qorin_api/sim/acq_sim/generators/sine_samples.h"

#include "fake_time_base.h"
#include "ring_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sample_runs_test {

using acq_common::ScanEntry;
using acq_sim_test::FakeTimeBase;
using acq_sim_test::Ring;
using namespace acq_sim;

// The run of sine samples must equal the sample of every index, wherever the run takes the
// fast series and wherever it falls back to the C library.
TEST(SineSamples, EveryValueEqualsTheSingleSample)
{
    struct Case {
        const char* name;
        uint64_t first;
        double phaseStep;
        int32_t amplitude;
        double scaling;
        size_t count;
    };
    const double rate = 500000.0;
    const double twoPi = 6.283185307179586;
    const Case cases[] = {
        {"channel 0, 24 bit", 0, twoPi * (rate / 100) / rate, 8388607, 1.0, 200000},
        {"channel 1, 24 bit", 17, twoPi * (rate / 40) / rate, 8388607, 1.0, 200000},
        {"16 bit, negative scaling", 3, twoPi * 1234.5 / rate, 32767, -0.75, 100000},
        {"32 bit amplitude beyond the series' range", 0, 0.01, 2147483647, 1.0, 5000},
        {"arguments near 2^30", 3'500'000'000, 0.3, 8388607, 1.0, 100000},
        {"run crossing the series' argument limit", 1'073'740'000 * 4ull, 0.25, 8388607, 1.0, 20000},
        {"negative phase step", 1'000'000, -0.0123, 8388607, 1.0, 50000},
        {"amplitude of one", 0, 0.001, 1, 1.0, 10000},
        {"amplitude zero", 0, 0.1, 0, 1.0, 1000},
        {"indices beyond exact doubles", (uint64_t {1} << 53) - 100, 1e-10, 8388607, 1.0, 1000},
        {"indices wrapping at 2^64", ~uint64_t {0} - 500, 1e-12, 8388607, 1.0, 1000},
        {"odd run length", 5, 0.05, 8388607, 1.0, 1037},
        {"empty run", 9, 0.05, 8388607, 1.0, 0},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> run(c.count, 0x5A5A5A5A);
        analog_math::sineSamples(c.first, c.phaseStep, c.amplitude, c.scaling, run);
        size_t differing = 0;
        size_t firstDiffering = 0;
        for (size_t j = 0; j < c.count; ++j) {
            if (run[j] != analog_math::sineSample(c.first + j, c.phaseStep, c.amplitude, c.scaling) && differing++ == 0)
                firstDiffering = j;
        }
        EXPECT_EQ(differing, 0u) << c.name << ", first at " << firstDiffering;
        // Every vector width this processor has answers as the widest does.
        for (const auto lanes : {analog_math::SineLanes::one, analog_math::SineLanes::four,
                                 analog_math::SineLanes::eight}) {
            if (!analog_math::sineLanesSupported(lanes))
                continue;
            std::vector<int32_t> atWidth(c.count, 0x5A5A5A5A);
            analog_math::sineSamples(lanes, c.first, c.phaseStep, c.amplitude, c.scaling, atWidth);
            EXPECT_EQ(atWidth, run) << c.name << ", lanes " << static_cast<int>(lanes);
        }
    }
}

// Turns prepared once serve every run of their step, and a step of any angle (beyond a half
// turn, negative, tiny) rotates to the single sample's values.
TEST(SineSamples, PreparedTurnsServeEveryRunOfTheirStep)
{
    for (const double step : {3.0, 7.5, -2.9, 1e-7, 0.0}) {
        const analog_math::SineTurns turns(step);
        for (const uint64_t first : {uint64_t {0}, uint64_t {63}, uint64_t {1'000'003}}) {
            std::vector<int32_t> run(3000, 0x5A5A5A5A);
            analog_math::sineSamples(turns, first, 8388607, 0.8, run);
            size_t differing = 0;
            for (size_t j = 0; j < run.size(); ++j)
                differing += run[j] != analog_math::sineSample(first + j, step, 8388607, 0.8) ? 1 : 0;
            EXPECT_EQ(differing, 0u) << "step " << step << ", first " << first;
        }
    }
}

// The walk stores a generator's run as a store per sample through a ring cursor would,
// across passes that end mid-ring, wrap at the ring's end and carry samples past it.
TEST(DefaultAnalogSampleGenerator, RunsLandWhereSingleStoresWould)
{
    constexpr int32_t scanSize = 7;
    constexpr int32_t ringScans = 23;
    const int32_t passes[] = {5, 300, 1, 22, 1000, 17};
    for (const uint32_t dataSize : {8u, 16u, 24u, 32u}) {
        FakeTimeBase clock;
        clock.counter = 11;
        // The second entry's sample reaches into the next scan, and past the ring's end.
        const ScanEntry first(0, 1, 0, (uint64_t {1} << dataSize) - 1, dataSize);
        const ScanEntry second(0, 1, 5 * 8, (uint64_t {1} << dataSize) - 1, dataSize);
        DefaultAnalogSampleGenerator sine({first, second}, clock);
        ASSERT_TRUE(sine.setParam("SIGNAL_FREQUENCY", "1234"));
        Ring ring(scanSize, ringScans, 0xEE);
        Ring expected(scanSize, ringScans, 0xEE);
        const AnalogSampleStore store(dataSize, analogWidth(dataSize).mask);
        for (const int32_t scans : passes) {
            sine.generate(ring.buffer, scans);
            MeasurementBuffer::Cursor scan = expected.buffer.writeCursor();
            for (int32_t k = 0; k < scans; ++k) {
                for (const ScanEntry& entry : {first, second}) {
                    MeasurementBuffer::Cursor at = scan;
                    at.advance(entry.Offset / 8);
                    store(at, sine.sample(clock.counter++));
                }
                scan.advance(scanSize);
            }
            ring.buffer.advanceWrite(static_cast<uint64_t>(scans));
            expected.buffer.advanceWrite(static_cast<uint64_t>(scans));
            ASSERT_EQ(ring.memory, expected.memory) << dataSize << " bits, pass of " << scans;
        }
    }
}

} // namespace sample_runs_test
