/*
 * Drives the analog sample generators with a fake clock and compares what they compute with values
 * worked out from the wave formulas. A test sets the clock's rate or counter before it constructs
 * the generator, since default frequencies derive from the rate, then either asks for single
 * samples or generates scans into a ring. Rings are mostly prefilled with 0xEE, so a byte that
 * still reads 0xEE was not written. The parameter checks pin how each generator treats refused
 * values, which differs between them: some store the text, some keep the old value, some throw.
 */
#include "qorin_api/sim/acq_sim/generators/constant_signal_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/dual16b_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/impulse_train_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/modulated_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/sawtooth_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/triangular_analog_sample_generator.h"

#include "fake_time_base.h"
#include "ring_fixture.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace analog_generators_test {

using acq_common::ScanEntry;
using acq_sim_test::FakeTimeBase;
using acq_sim_test::Ring;
using namespace acq_sim;

constexpr double pi = 3.14159265358979323846;

// The mask covers the low dataSize bits. The shift is done in 64 bits because dataSize 32 would
// shift a 32-bit one by its full width, which is undefined; here it gives 0xFFFFFFFF.
ScanEntry analogEntry(uint32_t channel, uint32_t bitOffset, uint32_t dataSize)
{
    return ScanEntry(0, channel, bitOffset, (uint64_t {1} << dataSize) - 1, dataSize);
}

TEST(DefaultAnalogSampleGenerator, SineOfChannelZeroAtTenThousandSamplesPerSecond)
{
    FakeTimeBase clock;
    clock.rate = 10000;
    DefaultAnalogSampleGenerator sine({analogEntry(0, 16, 16)}, clock);
    Ring ring(4, 100, 0xEE);
    sine.generate(ring.buffer, 100);

    // 100 Hz at 10000 S/s is 100 samples a period, so the crest is at 25 and the trough at 75.
    // 32767 * 0.8 = 26213.6 is truncated toward zero, hence 26213 and -26213 and not 26214.
    EXPECT_EQ(ring.word16(25, 2), 26213);
    EXPECT_EQ(ring.word16(75, 2), -26213);
    for (size_t i = 0; i < 100; ++i) {
        const auto expected = static_cast<int32_t>(32767 * std::sin(i * 2 * pi / 100) * 0.8);
        ASSERT_EQ(ring.word16(i, 2), expected) << i;
        // The entry starts at bit 16, so the first two bytes of every 4-byte scan must keep the
        // fill.
        ASSERT_EQ(ring.memory[i * 4], 0xEE);
        ASSERT_EQ(ring.memory[i * 4 + 1], 0xEE);
    }
    EXPECT_EQ(sine.getParam("SIGNAL_FREQUENCY"), "100");
    EXPECT_EQ(sine.getParam("signal_amplitude"), "32767");
    EXPECT_EQ(sine.entryCount(), 1u);
    EXPECT_TRUE(sine.isReady());
}

TEST(DefaultAnalogSampleGenerator, DefaultFrequencyFollowsTheChannelNumber)
{
    struct Case {
        uint32_t rate, channel;
        const char* frequency;
    };
    // The default scales with the sample rate: channel 1 gets a fortieth of it, 250 at 10000 and
    // 25 at 1000. Rate 0 gives frequency 0.
    for (const Case& c : {Case {10000, 0, "100"}, Case {10000, 1, "250"}, Case {10000, 2, "33"},
                          Case {10000, 3, "125"}, Case {1000, 1, "25"}, Case {0, 5, "0"}}) {
        FakeTimeBase clock;
        clock.rate = c.rate;
        DefaultAnalogSampleGenerator sine({analogEntry(c.channel, 0, 24)}, clock);
        EXPECT_EQ(sine.getParam("SIGNAL_FREQUENCY"), c.frequency) << c.rate << " " << c.channel;
    }
}

TEST(DefaultAnalogSampleGenerator, RejectedFrequencyIsStoredButKeepsTheWave)
{
    FakeTimeBase clock;
    DefaultAnalogSampleGenerator sine({analogEntry(0, 0, 16)}, clock);
    // Sample 25 is the crest of the default 100 Hz wave, where a changed frequency would show
    // clearly.
    const int32_t before = sine.sample(25);
    EXPECT_FALSE(sine.setParam("SIGNAL_FREQUENCY", "-5"));
    EXPECT_EQ(sine.getParam("SIGNAL_FREQUENCY"), "-5");
    EXPECT_EQ(sine.sample(25), before);
    EXPECT_FALSE(sine.setParam("SIGNAL_FREQUENCY", "nan"));
    EXPECT_EQ(sine.sample(25), before);

    // Unparsable text throws before anything is stored, so the parameter still reads "nan", the
    // last text that parsed as a number.
    EXPECT_THROW(sine.setParam("SIGNAL_FREQUENCY", "fast"), boost::bad_lexical_cast);
    EXPECT_EQ(sine.getParam("SIGNAL_FREQUENCY"), "nan");
    EXPECT_FALSE(sine.setParam("SIGNAL_PHASE", "1"));
    EXPECT_EQ(sine.getParam("SIGNAL_PHASE"), "");
    EXPECT_TRUE(sine.hasParam("scaling_factor"));
    // Names match without regard to case but otherwise exactly: a trailing space makes another
    // name.
    EXPECT_FALSE(sine.hasParam("SCALING_FACTOR "));
    EXPECT_FALSE(sine.hasParam(""));

    // 250 Hz at 10000 S/s: a quarter period is 10 samples.
    EXPECT_TRUE(sine.setParam("SIGNAL_FREQUENCY", "250"));
    // The amplitude is kept as a whole number, so 1000.9 becomes 1000 and the sample below is 1000
    // * sin(pi / 2) * 0.5 = 500.
    EXPECT_TRUE(sine.setParam("SIGNAL_AMPLITUDE", "1000.9"));
    EXPECT_TRUE(sine.setParam("SCALING_FACTOR", "0.5"));
    EXPECT_EQ(sine.getParam("SIGNAL_AMPLITUDE"), "1000");
    EXPECT_EQ(sine.getParam("SCALING_FACTOR"), "0.5");
    EXPECT_EQ(sine.sample(10), 500);
}

TEST(DefaultAnalogSampleGenerator, EntryWalkAlternatesEntriesAndCountsSamples)
{
    FakeTimeBase clock;
    clock.counter = 7;
    DefaultAnalogSampleGenerator sine({analogEntry(1, 0, 32), analogEntry(1, 64, 32)}, clock);
    Ring ring(12, 4, 0xEE);
    sine.generate(ring.buffer, 3);
    for (size_t scan = 0; scan < 3; ++scan) {
        // Numbering starts at the clock's counter, and each entry takes the next number: scan 0
        // holds samples 7 and 8, scan 1 holds 9 and 10. The entries of a scan do not share one
        // number.
        EXPECT_EQ(static_cast<int32_t>(ring.word32(scan, 0)), sine.sample(7 + 2 * scan));
        EXPECT_EQ(static_cast<int32_t>(ring.word32(scan, 8)), sine.sample(8 + 2 * scan));
        EXPECT_EQ(ring.word32(scan, 4), 0xEEEEEEEEu);
    }
    // Three scans were asked for, so the fourth stays as it was.
    EXPECT_EQ(ring.word32(3, 0), 0xEEEEEEEEu);
    EXPECT_EQ(sine.entryCount(), 2u);
}

TEST(DefaultAnalogSampleGenerator, ScansWrapToTheStartOfTheRing)
{
    FakeTimeBase clock;
    DefaultAnalogSampleGenerator sine({analogEntry(1, 32, 32)}, clock);
    Ring ring(8, 3, 0);
    // With the write position at scan 2 of 3, the second scan generated has to land in scan 0.
    ring.buffer.advanceWrite(2);
    sine.generate(ring.buffer, 2);
    EXPECT_EQ(static_cast<int32_t>(ring.word32(2, 4)), sine.sample(0));
    EXPECT_EQ(static_cast<int32_t>(ring.word32(0, 4)), sine.sample(1));
    // The ring is filled with 0 here, so the wrapped sample must differ from 0 for the check above
    // to prove that it was written.
    EXPECT_NE(sine.sample(1), 0);
}

TEST(DefaultAnalogSampleGenerator, SampleWidthFollowsTheFirstEntry)
{
    struct Case {
        uint32_t dataSize;
        size_t bytesWritten;
    };
    FakeTimeBase clock;
    for (const Case& c : {Case {8, 1}, Case {16, 2}, Case {24, 3}, Case {32, 4}}) {
        DefaultAnalogSampleGenerator sine({analogEntry(1, 0, c.dataSize)}, clock);
        ASSERT_TRUE(sine.setParam("SCALING_FACTOR", "1"));
        ASSERT_TRUE(sine.setParam("SIGNAL_AMPLITUDE", "-1"));
        // Four samples a period at 10000 S/s put sample 1 exactly on the crest. With an amplitude
        // of -1, any sine short of 1 would truncate to 0 and leave no set bits to count.
        ASSERT_TRUE(sine.setParam("SIGNAL_FREQUENCY", "2500"));
        Ring ring(8, 2, 0xEE);
        // Sample 1 is -1 * sin(pi / 2): all bits set in every written byte.
        sine.generate(ring.buffer, 2);
        for (size_t b = 0; b < 8; ++b)
            EXPECT_EQ(ring.memory[8 + b], b < c.bytesWritten ? 0xFF : 0xEE) << c.dataSize << " byte " << b;
    }
}

// Without a modulation frequency the plain sine (the default wave of channels 0 and 1); with
// one, the sine's amplitude follows (1 + cos) / 2 of the modulation, at the generator's rate.
TEST(ModulatedAnalogSampleGenerator, ModulatesTheSinesAmplitude)
{
    FakeTimeBase clock;
    const std::vector<ScanEntry> entries {analogEntry(3, 0, 16)};
    ModulatedAnalogSampleGenerator modulated(entries, clock);
    DefaultAnalogSampleGenerator sine(entries, clock);
    EXPECT_EQ(modulated.getParam("SIGNAL_MOD_FREQUENCY"), "0");
    for (uint64_t i : {0u, 3u, 17u, 250u})
        EXPECT_EQ(modulated.sample(i), sine.sample(i)) << i;

    ASSERT_TRUE(modulated.setParam("signal_mod_frequency", "2.5"));
    const double rate = clock.rate;
    // Channel 3 defaults to 125 Hz at this rate, 80 samples a period; the 2.5 Hz modulation takes
    // 4000.
    const double step = 2 * pi / (rate / 125.0);
    const double modStep = 2 * pi / (rate / 2.5);
    std::vector<int32_t> run(600);
    // The run and the single samples are computed by separate calls and must give identical
    // values.
    modulated.samples(0, run);
    for (uint64_t i : {1u, 3u, 17u, 250u, 599u}) {
        const double envelope = 0.5 * (1.0 + std::cos(i * modStep));
        const auto expected = static_cast<int32_t>(32767 * std::sin(i * step) * envelope * 0.8);
        EXPECT_EQ(modulated.sample(i), expected) << i;
        EXPECT_EQ(run[i], expected) << i;
    }
    // Sample 2000 + 20 = 2020: the envelope is zero at 2000, half its period, and 20 samples later
    // the sine is at a crest (25.25 periods). The envelope there is about 0.00025, so the
    // modulated sample is tiny while the plain one is at its peak.
    EXPECT_LT(std::abs(modulated.sample(static_cast<uint64_t>(rate / 5.0 + rate / 500.0))),
              std::abs(sine.sample(static_cast<uint64_t>(rate / 5.0 + rate / 500.0))) / 100)
        << "the envelope's zero";

    EXPECT_FALSE(modulated.setParam("SIGNAL_MOD_FREQUENCY", "-1"));
    EXPECT_EQ(modulated.getParam("SIGNAL_MOD_FREQUENCY"), "-1");
    EXPECT_THROW(modulated.setParam("SIGNAL_MOD_FREQUENCY", ""), boost::bad_lexical_cast);
    // Modulation frequency 0 switches the envelope off again, so both generators must agree once
    // more at a new signal frequency.
    ASSERT_TRUE(modulated.setParam("SIGNAL_MOD_FREQUENCY", "0"));
    EXPECT_TRUE(modulated.setParam("SIGNAL_FREQUENCY", "250"));
    EXPECT_TRUE(sine.setParam("SIGNAL_FREQUENCY", "250"));
    EXPECT_EQ(modulated.sample(9), sine.sample(9));
}

TEST(Dual16bAnalogSampleGenerator, HalvesFollowTheTimeSinceTheStart)
{
    FakeTimeBase clock;
    clock.rate = 1000;
    clock.startUs = 5000;
    clock.currentUs = 7000;
    Dual16bAnalogSampleGenerator dual({analogEntry(0, 32, 32), analogEntry(1, 0, 16)}, clock);
    ASSERT_TRUE(dual.setParam("SET_RAD_PER_US_1", "0.0001"));
    Ring ring(8, 4, 0xEE);
    dual.generate(ring.buffer, 4);
    for (size_t k = 0; k < 4; ++k) {
        // The clock stands 2000 us after the start, and at 1000 S/s each scan adds 1000 us: scan 1
        // has the angle 3000 * 0.0001 = 0.3 rad.
        const double sinceStart = 2000.0 + 1000.0 * k;
        const auto high = static_cast<int32_t>(std::sin(sinceStart * 0.0001) * 2147483647.0 * 0.8);
        // The wave is scaled to 32 bits and only its upper 16 are kept; the lower half of the word
        // reads zero.
        EXPECT_EQ(ring.word32(k, 4), static_cast<uint32_t>(high) & 0xFFFF0000u) << k;
        // Only the first entry, at bit 32, is written; the second entry's place at bit 0 keeps the
        // fill.
        EXPECT_EQ(ring.word32(k, 0), 0xEEEEEEEEu);
    }
    EXPECT_EQ(dual.getParam("set_rad_per_us_1"), "0.0001");
    dual.reset();
    EXPECT_EQ(dual.getParam("SET_RAD_PER_US_1"), "0");
    // generate does not move the write position, so this overwrites scan 0, which held sin(0.2).
    // With the rate reset to 0 the angle is 0 at any time.
    dual.generate(ring.buffer, 1);
    EXPECT_EQ(ring.word32(0, 4), 0u);
    EXPECT_THROW(dual.setParam("SCALING_FACTOR", "1,5"), boost::bad_lexical_cast);
    EXPECT_FALSE(dual.setParam("SIGNAL_AMPLITUDE", "1"));
}

TEST(ImpulseTrainAnalogSampleGenerator, ChannelFourOfATwentyFourBitBoard)
{
    FakeTimeBase clock;
    clock.rate = 1000;
    clock.counter = 4999;
    ImpulseTrainAnalogSampleGenerator impulses({analogEntry(4, 0, 24)}, clock);
    EXPECT_EQ(impulses.getParam("SIGNAL_AMPLITUDE"), std::to_string(8388607 / 2));
    EXPECT_EQ(impulses.getParam("SIGNAL_FREQUENCY"), "0.20000000000000001");
    Ring ring(4, 5003, 0xEE);
    // The block covers samples 4999 to 10001, so with a period of 5000 it holds two impulses, at
    // scans 1 and 5001, and checks their spacing as well as their position.
    impulses.generate(ring.buffer, 5003);
    const auto peak = static_cast<int32_t>(std::round(4194303 * 0.8));
    ASSERT_EQ(peak, 3355442);
    for (size_t k = 0; k < 5003; ++k) {
        const uint64_t index = 4999 + k;
        ASSERT_EQ(ring.word24(k, 0), index % 5000 == 0 ? peak : 0) << index;
        ASSERT_EQ(ring.memory[k * 4 + 3], 0xEE);
    }
}

TEST(ImpulseTrainAnalogSampleGenerator, RefusesFrequenciesWithoutAPeriod)
{
    FakeTimeBase clock;
    clock.rate = 1000;
    ImpulseTrainAnalogSampleGenerator impulses({analogEntry(0, 0, 16)}, clock);
    // Text that is no number is refused with false here, where the sine generator throws, and a
    // refused value is not stored.
    for (const char* bad : {"0", "-5", "nan", "x"}) {
        EXPECT_FALSE(impulses.setParam("SIGNAL_FREQUENCY", bad)) << bad;
        EXPECT_EQ(impulses.getParam("SIGNAL_FREQUENCY"), "0.10000000000000001");
    }
    EXPECT_FALSE(impulses.setParam("SIGNAL_AMPLITUDE", ""));
    EXPECT_FALSE(impulses.setParam("PERIOD", "2"));
    // Above the sample rate the period stays one sample: every sample is an impulse.
    EXPECT_TRUE(impulses.setParam("SIGNAL_FREQUENCY", "5000"));
    EXPECT_EQ(impulses.sample(1), impulses.sample(0));
    EXPECT_NE(impulses.sample(0), 0);
}

TEST(SawtoothAnalogSampleGenerator, RampsUpAndJumpsAtHalfAPeriod)
{
    FakeTimeBase clock;
    clock.rate = 1000;
    SawtoothAnalogSampleGenerator saw({analogEntry(0, 0, 16)}, clock);
    // Channel 0: 0.1 Hz, so x = i / 10000.
    const double scaled = 32767 * 0.8;
    EXPECT_EQ(saw.sample(0), 0);
    EXPECT_EQ(saw.sample(4999), static_cast<int32_t>(std::round(2 * 32767 * 0.4999 * 0.8)));
    // At sample 5000 x is 0.5 and the ramp has jumped to its bottom: -26213.6, rounded to -26214.
    // The sawtooth rounds where the sine truncates.
    EXPECT_EQ(saw.sample(5000), static_cast<int32_t>(std::round(-scaled)));
    EXPECT_EQ(saw.sample(2500), static_cast<int32_t>(std::round(scaled / 2)));

    EXPECT_FALSE(saw.setParam("SIGNAL_FREQUENCY", "-5"));
    EXPECT_EQ(saw.getParam("SIGNAL_FREQUENCY"), "0.10000000000000001");
    // Frequency 0 is accepted: x is then 0 for every index and the ramp stays flat at 0.
    EXPECT_TRUE(saw.setParam("SIGNAL_FREQUENCY", "0"));
    EXPECT_EQ(saw.sample(4999), 0);
}

TEST(TriangularAnalogSampleGenerator, PeaksAtTheStartAndTroughsAtHalfAPeriod)
{
    FakeTimeBase clock;
    clock.rate = 1000;
    TriangularAnalogSampleGenerator triangle({analogEntry(3, 0, 16)}, clock);
    // Channel 3: 0.1 Hz, P = 10 s = 10000 samples.
    const auto scaled = static_cast<int32_t>(std::round(32767 * 0.8));
    EXPECT_EQ(triangle.sample(0), scaled);
    EXPECT_EQ(triangle.sample(5000), -scaled);
    EXPECT_EQ(triangle.sample(2500), 0);
    EXPECT_EQ(triangle.sample(10000), scaled);
    // A triangle needs a period, so 0 is refused here although the sawtooth takes it, and the wave
    // goes on unchanged.
    EXPECT_FALSE(triangle.setParam("SIGNAL_FREQUENCY", "0"));
    EXPECT_EQ(triangle.sample(5000), -scaled);
}

TEST(AnalogSampleGenerators, SampleRateZeroDividesByNothing)
{
    FakeTimeBase clock;
    clock.rate = 0;
    const std::vector<ScanEntry> entries {analogEntry(2, 0, 16)};
    DefaultAnalogSampleGenerator sine(entries, clock);
    ImpulseTrainAnalogSampleGenerator impulses(entries, clock);
    SawtoothAnalogSampleGenerator saw(entries, clock);
    TriangularAnalogSampleGenerator triangle(entries, clock);
    for (uint64_t i : {0u, 1u, 99u}) {
        EXPECT_EQ(sine.sample(i), 0);
        // With no rate every sample is an impulse. 32767 / 4 is an integer division: 8191 * 0.8 =
        // 6552.8, rounded to 6553.
        EXPECT_EQ(impulses.sample(i), static_cast<int32_t>(std::round(32767 / 4 * 0.8)));
        EXPECT_EQ(saw.sample(i), 0);
        // The triangle stays at the peak it has at the start of a period.
        EXPECT_EQ(triangle.sample(i), static_cast<int32_t>(std::round(32767 * 0.8)));
    }
    EXPECT_TRUE(sine.setParam("SIGNAL_FREQUENCY", "50"));
    EXPECT_EQ(sine.sample(5), 0);
}

TEST(ConstantSignalAnalogSampleGenerator, OneValuePerScanAtTheFirstEntry)
{
    FakeTimeBase clock;
    ConstantSignalAnalogSampleGenerator constant({analogEntry(0, 0, 16), analogEntry(0, 16, 16)}, clock);
    EXPECT_TRUE(constant.setParam("signal_value", "0.5"));
    EXPECT_FALSE(constant.setParam("SIGNAL_VALUE", "half"));
    EXPECT_FALSE(constant.hasParam("SCALING_FACTOR"));
    EXPECT_EQ(constant.getParam("SIGNAL_VALUE"), "0.5");
    Ring ring(4, 3, 0xEE);
    constant.generate(ring.buffer, 3);
    for (size_t scan = 0; scan < 3; ++scan) {
        // Half of the 16-bit full scale: the 0.8 of the other generators is not applied, which
        // would give about 13107.
        EXPECT_EQ(ring.word16(scan, 0), 16384);
        // The second entry gets nothing. word16 reads signed, so the fill has to be compared as a
        // negative number.
        EXPECT_EQ(ring.word16(scan, 2), static_cast<int16_t>(0xEEEE));
    }
    EXPECT_TRUE(constant.setParam("SIGNAL_AMPLITUDE", "-100.7"));
    EXPECT_EQ(constant.getParam("SIGNAL_AMPLITUDE"), "-100");
}

} // namespace analog_generators_test
