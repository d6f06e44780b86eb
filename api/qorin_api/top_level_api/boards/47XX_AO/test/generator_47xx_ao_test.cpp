/*
 * Checks the function generator of the analog outputs: phase, gain and offset words, the parameter
 * words of square and triangle, the pattern memory and the constant registers. A test fills a
 * channel's settings, calls single update steps and compares the logged register writes. For
 * patterns, data flows from a table in the record through a load into a slot, and the length
 * written for a channel comes from what the slot holds, not from the table. The updater therefore
 * carries load state from call to call, and the order of table changes, geometry changes and loads
 * decides the result.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_generator_math.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace generator_47xx_ao_test {

using namespace qorin_47xx_ao;
using paramupdateai::ChannelUpdateAI_47xx_AO;
using Words = std::vector<uint32_t>;

class Ao47xxGenerator : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    // Fills in settings that the sine steps accept, so a test has to spoil only one of them. It
    // overwrites them all, which means a test's own change must come after this call.
    tagBOARD_AI_CHANNEL_PROP& generator(int c, uint32_t wave)
    {
        tagBOARD_AI_CHANNEL_PROP& ch = channel(c);
        ch.Mode = kFunctionGenerator;
        ch.WaveForm = wave;
        ch.Frequency = {1000.0F, kHertz};
        ch.Phase = {0.0F, kDegree};
        ch.Amplitude = {5.0F, kVolt};
        ch.Offset = {0.0F, kVolt};
        ch.DutyCycle = {50.0F, kPercent};
        ch.Symmetry = {50.0F, kPercent};
        return ch;
    }
    // Runs the six generator steps of the channel; the folded answer.
    int generatorSteps(int c)
    {
        int failed = 0;
        // The braced list is evaluated completely before the loop starts, in the order written, so
        // all six steps run even if an early one fails. The loop then keeps the last non-zero
        // answer.
        for (const int answer : {updater.updateAmplitudeGeneratorModule(c), updater.updateAmplitudeGeneratorGainOffset(c),
                                 updater.updatePatternBaseAddress(c), updater.updatePatternLength(c),
                                 updater.updatePhaseIncrement(c), updater.updatePhaseOffset(c)})
            failed = answer != 0 ? answer : failed;
        return failed;
    }
    void table(int k, size_t samples)
    {
        // Sample i is i - 1: the first is -1, which shows the cut to 24 bits, and 16 samples end
        // in 14. Indexing creates the entry if it is missing, so a table of 0 samples exists but
        // is empty, which a load treats differently from a missing one.
        QorinFunctionGenerator& t = record().m_function_generators["LookupCsv" + std::to_string(k)];
        t.values.clear();
        for (size_t i = 0; i < samples; ++i)
            t.values.push_back(static_cast<int32_t>(i) - 1);
    }

    // Remembers what each slot was loaded with, so successive calls in one test depend on each
    // other. Each test gets a fresh fixture and with it a fresh updater.
    ChannelUpdateAI_47xx_AO updater {0};
};

TEST_F(Ao47xxGenerator, SineAtOneKilohertz)
{
    generator(1, kSine);
    // Each channel has four bits here, channel 1 owning bits 4-7. Filling the neighbours with 2
    // shows that they survive the read, change and write.
    bus.preset(1, kGeneratorSelectRegister, 0x222);
    EXPECT_EQ(generatorSteps(1), 0);
    // The increment is 2^48 x 1000 Hz / 5 MHz = 56294995342 after dropping the fraction, which is
    // 0xD1B71758E. The low register takes the lower 24 bits and the high register the rest.
    EXPECT_EQ(writes(phaseIncrementLowRegister(1)), Words {0x71758E});
    EXPECT_EQ(writes(phaseIncrementHighRegister(1)), Words {0xD1B});
    EXPECT_EQ(writes(patternBaseRegister(1)), Words {0});
    EXPECT_EQ(writes(patternLengthRegister(1)), Words {0});
    EXPECT_EQ(writes(kGeneratorSelectRegister), Words {0x202}) << "sine: field 0, the others kept";
    EXPECT_TRUE(writes(kAmpGenChannelRegister).empty());
    EXPECT_EQ(writes(generatorGainRegister(1)), Words {0x7FFFFF});
}

TEST_F(Ao47xxGenerator, PhaseOffsets)
{
    // A full turn is 2^48, split into two 24-bit words, so 90 degrees is 2^46 and shows as
    // 0x400000 in the high word. Negative angles wrap round: -90 gives the same word as 270 would,
    // 0xC00000.
    for (const auto& [degrees, low, high] : {std::tuple {90.0F, 0u, 0x400000u}, std::tuple {-90.0F, 0u, 0xC00000u},
                                             std::tuple {0.0F, 0u, 0u}, std::tuple {180.0F, 0u, 0x800000u}}) {
        bus.clearLog();
        generator(0, kSine).Phase = {degrees, kDegree};
        EXPECT_EQ(updater.updatePhaseOffset(0), 0);
        EXPECT_EQ(writes(phaseOffsetLowRegister(0)), Words {low}) << degrees;
        EXPECT_EQ(writes(phaseOffsetHighRegister(0)), Words {high}) << degrees;
    }
}

TEST_F(Ao47xxGenerator, SquareAndTriangleParameterWords)
{
    // A percentage becomes a fraction of 2^24: 25 % is 0x400000, and 100 % is held at 0xFFFFFF
    // because 2^24 itself does not fit in 24 bits. For the triangle this is the second word.
    // Symmetries of 0 and 100 % are the extremes where one ramp has no length; their last two
    // words are the same pair in opposite order.
    const struct {
        uint32_t wave;
        float percent;
        Words words;
    } rows[] = {
        {kSquare, 25.0F, {0, 0x400000}},
        {kSquare, 100.0F, {0, 0xFFFFFF}},
        {kTriangle, 50.0F, {0x8201, 0x800000, 0xFFFFFF, 0x800000}},
        {kTriangle, 25.0F, {0x8102, 0x400000, 0xFFFFFF, 0xAAAAAA}},
        {kTriangle, 0.0F, {0x8108, 0, 0xFF0000, 0x800000}},
        {kTriangle, 100.0F, {0x8801, 0xFFFFFF, 0x800000, 0xFF0000}},
    };
    for (const auto& row : rows) {
        bus.clearLog();
        tagBOARD_AI_CHANNEL_PROP& ch = generator(3, row.wave);
        // Both settings get the row's percentage, so one loop serves the square, which uses the
        // duty cycle, and the triangle, which uses the symmetry.
        ch.DutyCycle = {row.percent, kPercent};
        ch.Symmetry = {row.percent, kPercent};
        EXPECT_EQ(updater.updateAmplitudeGeneratorModule(3), 0) << row.percent;
        // Channel 3 starts at 12, which is 3 x 4, and the triangle has four parameter words. The
        // select value 0x1000 is likewise a 1 in the fourth group of four bits.
        EXPECT_EQ(writes(kAmpGenChannelRegister), Words {12}) << row.percent;
        EXPECT_EQ(writes(kAmpGenParameterRegister), row.words) << row.percent;
        EXPECT_EQ(writes(kGeneratorSelectRegister), Words {0x1000}) << "field 1: the amplitude generator module";
    }
}

TEST_F(Ao47xxGenerator, GainAndOffsetWords)
{
    // An offset of -2.5 V is a quarter of 10 V: 0.25 x 0x7FFFFF is 2097151 without its fraction,
    // and negated in 24 bits that is 0xE00001.
    generator(2, kSine).Offset = {-2.5F, kVolt};
    EXPECT_EQ(updater.updateAmplitudeGeneratorGainOffset(2), 0);
    EXPECT_EQ(writes(generatorGainRegister(2)), Words {0x7FFFFF});
    EXPECT_EQ(writes(generatorOffsetRegister(2)), Words {0xE00001});

    bus.clearLog();
    generator(2, kSine).Amplitude = {15.0F, kMilliampere};
    // Milliampere and ampere may be mixed because both are currents: -0.015 A is -15 mA, half of
    // 30 mA, so the word is -4194303 or 0xC00001. Mixing a current with a voltage is refused
    // below, before either word is written.
    channel(2).Offset = {-0.015F, kAmpere};
    EXPECT_EQ(updater.updateAmplitudeGeneratorGainOffset(2), 0);
    EXPECT_EQ(writes(generatorGainRegister(2)), Words {0x7FFFFF}) << "half of 30 mA";
    EXPECT_EQ(writes(generatorOffsetRegister(2)), Words {0xC00001});

    bus.clearLog();
    channel(2).Offset = {1.0F, kVolt};
    EXPECT_EQ(updater.updateAmplitudeGeneratorGainOffset(2), ERR_INTERNAL_ERROR) << "mA amplitude, offset in V";
    channel(2).Offset = {std::nanf(""), kMilliampere};
    EXPECT_EQ(updater.updateAmplitudeGeneratorGainOffset(2), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(bus.writes().empty());
}

TEST_F(Ao47xxGenerator, PatternSlotLengthAndPhaseOfAPattern)
{
    // A sample takes one 32-bit word, so a slot of 0x40000 bytes holds 0x10000 words and pattern 2
    // starts at word 2 x 0x10000 = 0x20000.
    bus.preset(1, kGeometryRegister, 0x30040000); // 48-bit phase, slots of 0x40000 bytes
    generator(0, kPattern0 + 2);
    table(2, 1000);
    EXPECT_EQ(updater.updatePatternLength(0), 0);
    EXPECT_EQ(writes(patternLengthRegister(0)), Words {0}) << "nothing loaded yet";
    bus.clearLog();
    EXPECT_EQ(updater.updateAOPatternMemory(2), 0);
    EXPECT_EQ(writes(patternBaseRegister(0)), Words {0x20000});
    EXPECT_EQ(writes(patternLengthRegister(0)), Words {1000}) << "the channel playing it, updated by the load";
    // 2^30 x 1000 / 5 MHz x 1 kHz = 214748364.8
    EXPECT_EQ(writes(phaseIncrementLowRegister(0)), Words {214748364 & 0xFFFFFF});
    EXPECT_EQ(writes(phaseIncrementHighRegister(0)), Words {214748364 >> 24});

    bus.clearLog();
    generator(0, kPattern0);
    EXPECT_EQ(updater.updatePatternBaseAddress(0), 0);
    EXPECT_EQ(updater.updatePatternLength(0), 0);
    EXPECT_EQ(writes(patternBaseRegister(0)), Words {0}) << "PATTERN0 starts at word 0";
    EXPECT_EQ(writes(patternLengthRegister(0)), Words {0}) << "no LookupCsv0 table";
}

TEST_F(Ao47xxGenerator, UnusableSettingsWriteNothing)
{
    // Starts from a valid sine, applies one bad setting and runs one step, so a refusal can come
    // only from that setting or from the geometry preset before. The log is cleared first, which
    // makes the check for no writes cover just this step.
    const auto refused = [&](const char* what, auto change, auto step) {
        bus.clearLog();
        tagBOARD_AI_CHANNEL_PROP& ch = generator(1, kSine);
        change(ch);
        EXPECT_EQ(step(), ERR_INTERNAL_ERROR) << what;
        EXPECT_TRUE(bus.writes().empty()) << what;
    };
    const auto increment = [&] { return updater.updatePhaseIncrement(1); };
    const auto offset = [&] { return updater.updatePhaseOffset(1); };
    // The square and triangle functions are called directly, past the choice by waveform, so they
    // run although the channel is set to a sine.
    const auto module = [&] { return updater.updateAmplitudeGeneratorModuleSquare(1, channel(1)); };
    const auto triangle = [&] { return updater.updateAmplitudeGeneratorModuleTriangle(1, channel(1)); };
    refused("frequency NaN", [](auto& ch) { ch.Frequency.value = std::nanf(""); }, increment);
    refused("frequency in volts", [](auto& ch) { ch.Frequency = {1.0F, kVolt}; }, increment);
    refused("phase infinite", [](auto& ch) { ch.Phase.value = INFINITY; }, offset);
    refused("phase in percent", [](auto& ch) { ch.Phase = {1.0F, kPercent}; }, offset);
    refused("duty cycle NaN", [](auto& ch) { ch.DutyCycle.value = std::nanf(""); }, module);
    refused("symmetry in hertz", [](auto& ch) { ch.Symmetry = {50.0F, kHertz}; }, triangle);
    bus.preset(1, kGeometryRegister, 0);
    refused("a pattern slot of 0 bytes", [](auto& ch) { ch.WaveForm = kPattern3; }, increment);
    refused("the slot of a pattern of 0 bytes", [](auto& ch) { ch.WaveForm = kPattern3; },
            [&] { return updater.updatePatternBaseAddress(1); });
    // This geometry has a 16-bit phase and slots of 0x10000 = 2^16 bytes. Addressing the slot uses
    // up all 16 bits and leaves none to scale with.
    bus.preset(1, kGeometryRegister, 0x10010000);
    refused("a phase of no more bits than the slot", [](auto& ch) { ch.WaveForm = kPattern3; }, offset);
    refused("a waveform without geometry", [](auto& ch) { ch.WaveForm = 9; }, increment);

    bus.clearLog();
    generator(1, kSquare).DutyCycle = {50.0F, kHertz};
    EXPECT_EQ(module(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writes(kAmpGenParameterRegister), Words {0}) << "a duty cycle of the wrong unit after the first word";
}

TEST_F(Ao47xxGenerator, OtherModesAndChannelsBeyondTheGenerator)
{
    // In a mode other than the generator each step does nothing and answers 0, so callers may run
    // the steps for a channel without looking at its mode.
    generator(1, kTriangle).Mode = kConstOutput;
    EXPECT_EQ(generatorSteps(1), 0);
    EXPECT_TRUE(bus.writes().empty());

    generator(1, 9);
    EXPECT_EQ(updater.updateAmplitudeGeneratorModule(1), ERR_INTERNAL_ERROR) << "no such waveform";
    generator(8, kSine);
    // A channel without a generator ends in an exception and not in an error code, so a caller
    // that checks only the answer would not catch it.
    EXPECT_THROW(updater.updateAmplitudeGeneratorModule(8), std::out_of_range);
    bus.clearLog();
    bus.failReads(1, kGeneratorSelectRegister);
    generator(2, kSine);
    EXPECT_EQ(updater.updateAmplitudeGeneratorModule(2), ERR_GET_VALUE);
    EXPECT_TRUE(writes(kGeneratorSelectRegister).empty()) << "a failed read resets no other generator";
}

TEST_F(Ao47xxGenerator, PatternMemoryRefusesATableLongerThanItsSlot)
{
    bus.preset(1, kGeometryRegister, 0x30000040); // slots of 16 words
    table(1, 17);
    EXPECT_EQ(updater.updateAOPatternMemory(1), ERR_INTERNAL_ERROR);
    // The slot's start address goes out before the length check refuses the table, so the address
    // alone in the log is no sign of a load. No sample follows it.
    EXPECT_EQ(writes(kPatternAddressRegister), Words {16});
    EXPECT_TRUE(writes(kPatternDataRegister).empty());

    bus.clearLog();
    table(1, 16);
    EXPECT_EQ(updater.updateAOPatternMemory(1), 0);
    const Words samples = writes(kPatternDataRegister);
    ASSERT_EQ(samples.size(), 16U);
    EXPECT_EQ(samples.front(), 0xFFFFFFU) << "-1 in 24 bits";
    EXPECT_EQ(samples.back(), 14U);
}

// A channel plays what its slot holds: the table last loaded, while the memory keeps the slot
// size it was loaded at. A table too long for the slot, or written in part, changes that.
TEST_F(Ao47xxGenerator, ChannelsPlayWhatTheirSlotHolds)
{
    // Answers the length last written for channel 0, which is how these tests see what a slot is
    // taken to hold. If no length was written it answers ~0u, because 0 is a real result: the
    // channel plays nothing.
    const auto played = [&] {
        bus.clearLog();
        EXPECT_EQ(updater.updatePatternLength(0), 0);
        const Words lengths = writes(patternLengthRegister(0));
        return lengths.empty() ? ~0u : lengths.back();
    };
    bus.preset(1, kGeometryRegister, 0x30000040); // slots of 16 words
    generator(0, kPattern0 + 1);
    table(1, 10);
    ASSERT_EQ(updater.updateAOPatternMemory(1), 0);
    table(1, 12);
    EXPECT_EQ(played(), 10u) << "set, not loaded: the slot holds the old table";
    table(1, 17);
    EXPECT_EQ(updater.updateAOPatternMemory(1), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writes(kPatternDataRegister).empty());
    EXPECT_EQ(played(), 10u) << "refused: the slot holds the old table";

    bus.preset(1, kGeometryRegister, 0x30000080); // slots of 32 words: laid out anew
    EXPECT_EQ(played(), 0u);
    // The 17 samples that were refused at 16 words fit the new slot of 32, without the table being
    // set again.
    EXPECT_EQ(updater.updateAOPatternMemory(1), 0);
    EXPECT_EQ(played(), 17u);

    // With the data register failing, the load has already begun to replace the 17 samples, so the
    // old length cannot be kept either and drops to 0.
    bus.failWrites(1, kPatternDataRegister);
    EXPECT_EQ(updater.updateAOPatternMemory(1), ERR_INTERNAL_ERROR);
    EXPECT_EQ(played(), 0u) << "a slot written in part holds neither table";
}

// A table longer than its slot fails the load of its pattern and the load of all four, which
// loads the others, on a board as on the simulator (whose slots a key lays out), until the table
// fits: a table of the slot, or a slot grown to it.
TEST_F(Ao47xxGenerator, ATableLongerThanItsSlotFailsEveryLoadOfItsPatternUntilItFits)
{
    // The flag is global to the process, so its value is kept here and put back after the loop.
    const bool simulated = simulationActive.load();
    for (const bool onSimulator : {false, true}) {
        SCOPED_TRACE(onSimulator ? "simulated" : "board");
        simulationActive = onSimulator;
        bus.preset(1, kGeometryRegister, 0x30000040); // slots of 16 words
        generator(0, kPattern0 + 1);
        table(1, 10);
        ASSERT_EQ(updater.updateAOPatternMemory(1), 0);
        table(0, 2);
        table(1, 17);
        table(2, 1);
        table(3, 0);
        // The second round shows that a refused table is reported again by a repeated load, and
        // that the patterns which fit are written again too.
        for (int again = 0; again < 2; ++again) {
            bus.clearLog();
            EXPECT_EQ(updater.updateAOPatternMemory(100000), ERR_INTERNAL_ERROR);
            EXPECT_EQ(writes(kPatternAddressRegister), (Words {0, 16, 32, 48}));
            // Pattern 0 has the samples -1 and 0 and pattern 2 only -1. Pattern 3 has an empty
            // table: its address is written, no data follows, and it is not an error.
            EXPECT_EQ(writes(kPatternDataRegister), (Words {0xFFFFFF, 0, 0xFFFFFF})) << "patterns 0 and 2 loaded";
        }
        bus.clearLog();
        EXPECT_EQ(updater.updateAOPatternMemory(1), ERR_INTERNAL_ERROR) << "its own load";
        EXPECT_TRUE(writes(kPatternDataRegister).empty());
        bus.clearLog();
        EXPECT_EQ(updater.updatePatternLength(0), 0);
        EXPECT_EQ(writes(patternLengthRegister(0)), Words {10}) << "the slot plays what it held";

        table(1, 16);
        EXPECT_EQ(updater.updateAOPatternMemory(100000), 0) << "a table of the slot";
        // Returns to the failing state, so that the success after the next preset is owed to the
        // larger slot alone.
        table(1, 17);
        ASSERT_EQ(updater.updateAOPatternMemory(100000), ERR_INTERNAL_ERROR);
        // 0x44 is 68 bytes, or 17 words: just enough for the table, so a length equal to the slot
        // is accepted here as it was with 16.
        bus.preset(1, kGeometryRegister, 0x30000044); // slots of 17 words
        EXPECT_EQ(updater.updateAOPatternMemory(100000), 0) << "a slot grown to the table";
        bus.clearLog();
        EXPECT_EQ(updater.updatePatternLength(0), 0);
        EXPECT_EQ(writes(patternLengthRegister(0)), Words {17});
    }
    simulationActive = simulated;
}

// A load lays the slots out anew when the geometry changed since an earlier load: it writes over
// what they held, so a pattern loaded in the earlier layout plays nothing until loaded again, and
// its channels stop playing at once. Without a load between, the memory is as it was.
TEST_F(Ao47xxGenerator, ALoadInAnotherLayoutForgetsTheLoadsOfTheEarlierOne)
{
    const auto played = [&](int c) {
        bus.clearLog();
        EXPECT_EQ(updater.updatePatternLength(c), 0);
        const Words lengths = writes(patternLengthRegister(c));
        return lengths.empty() ? ~0u : lengths.back();
    };
    bus.preset(1, kGeometryRegister, 0x30000040); // slots of 16 words
    generator(0, kPattern0 + 1);
    generator(1, kPattern0 + 2);
    // Patterns 0 and 3 get empty tables, so that in the later loads of all four only pattern 1 can
    // cause the error.
    table(0, 0);
    table(1, 10);
    table(3, 0);
    ASSERT_EQ(updater.updateAOPatternMemory(1), 0);
    bus.preset(1, kGeometryRegister, 0x30000020); // slots of 8 words
    EXPECT_EQ(played(0), 0u) << "not loaded in this layout";
    bus.preset(1, kGeometryRegister, 0x30000040);
    EXPECT_EQ(played(0), 10u) << "laid out by no load since: its slot is as it was";

    table(1, 40); // waits for a slot of 40
    bus.preset(1, kGeometryRegister, 0x30000020);
    table(2, 5);
    bus.clearLog();
    // At 8 words a slot, pattern 2 starts at word 16, the very place where pattern 1 lay at 16
    // words a slot. Its five samples overwrite the start of the old ten, so going back to the
    // earlier geometry must not revive pattern 1.
    ASSERT_EQ(updater.updateAOPatternMemory(2), 0);
    EXPECT_EQ(writes(kPatternAddressRegister), Words {16}) << "where pattern 1 played from";
    EXPECT_EQ(writes(patternLengthRegister(0)), Words {0}) << "pattern 1's channel stops at once";
    // Channel 0 gets its base in the new layout, 1 x 8 words, together with the length 0, although
    // the load was for pattern 2 and not its own.
    EXPECT_EQ(writes(patternBaseRegister(0)), Words {8});
    EXPECT_EQ(writes(patternLengthRegister(1)), Words {5});

    bus.preset(1, kGeometryRegister, 0x30000040);
    EXPECT_EQ(played(0), 0u) << "pattern 1 not loaded since";
    EXPECT_EQ(played(1), 0u) << "pattern 2 loaded in another layout";
    // The 40 samples set for pattern 1 do not fit 16 words either. Pattern 2 is still loaded by
    // the same call, which is why channel 1 plays again while channel 0 stays silent.
    EXPECT_EQ(updater.updateAOPatternMemory(100000), ERR_INTERNAL_ERROR) << "pattern 1 still waits";
    EXPECT_EQ(played(0), 0u);
    EXPECT_EQ(played(1), 5u);
    table(1, 3);
    EXPECT_EQ(updater.updateAOPatternMemory(1), 0);
    EXPECT_EQ(played(0), 3u);
    EXPECT_EQ(played(1), 5u) << "loaded in this layout";
}

TEST_F(Ao47xxGenerator, AllPatternsWithOnlyOneTable)
{
    bus.preset(1, kGeometryRegister, 0x30010000); // slots of 16384 words
    // Only LookupCsv1 exists. A missing table makes the load of all patterns fail, unlike an empty
    // one, yet the existing table is loaded and all four start addresses are written, 16384 words
    // apart.
    table(1, 3);
    generator(2, kPattern0 + 1);
    generator(3, kPattern0 + 2);
    EXPECT_EQ(updater.updateAOPatternMemory(100000), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writes(kPatternAddressRegister), (Words {0, 16384, 32768, 49152}));
    EXPECT_EQ(writes(kPatternDataRegister), (Words {0xFFFFFF, 0, 1}));
    EXPECT_EQ(writes(patternLengthRegister(2)), Words {3}) << "the channel playing pattern 1 is updated";
    EXPECT_TRUE(writes(patternLengthRegister(3)).empty());

    bus.clearLog();
    // Numbers outside 0 to 3, other than the one for all patterns, are ignored: the answer is 0
    // and nothing is written.
    EXPECT_EQ(updater.updateAOPatternMemory(4), 0);
    EXPECT_EQ(updater.updateAOPatternMemory(-1), 0);
    EXPECT_TRUE(bus.writes().empty());
}

TEST_F(Ao47xxGenerator, ConstantValues)
{
    // With no sources in the record each of the eight registers is still written, with 0, so no
    // earlier value stays behind.
    EXPECT_EQ(updater.updateConstValues(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(writes(constValueRegister(i)), Words {0}) << i;

    bus.clearLog();
    // Values are cut to their low 24 bits: 0x1234567 becomes 0x234567 and -1 becomes 0xFFFFFF. A
    // name must match exactly, so const1 does not supply register 1.
    record().m_const_sources = {{"Const0", -1}, {"Const3", 0x1234567}, {"Const8", 5}, {"const1", 7}};
    bus.failWrites(1, constValueRegister(2));
    EXPECT_EQ(updater.updateConstValues(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writes(constValueRegister(0)), Words {0xFFFFFF});
    EXPECT_EQ(writes(constValueRegister(1)), Words {0}) << "names are case-sensitive";
    EXPECT_EQ(writes(constValueRegister(3)), Words {0x234567});
    EXPECT_EQ(writes(constValueRegister(7)), Words {0}) << "written after the failure";
    // Eight registers less the one whose write failed leave seven entries in the log.
    EXPECT_EQ(bus.writes().size(), 7U) << "Const8 has no register";
}

TEST(Ao47xxGeneratorMath, PhaseScaleOfTheGeometry)
{
    // The scale is 2 to the power of phase bits minus address bits, with a slot of S bytes needing
    // ceil(log2 S) address bits: 48 - 16 = 32 here. One byte more needs a 17th bit and halves the
    // scale. There is no result when no phase bit is left, when the slot is empty, or when 2^64
    // would be needed.
    EXPECT_EQ(paramupdateai::phaseScale({0x10000, 48}), uint64_t {1} << 32);
    EXPECT_EQ(paramupdateai::phaseScale({0x10001, 48}), uint64_t {1} << 31) << "ceil(log2 S)";
    EXPECT_EQ(paramupdateai::phaseScale({0x10000, 17}), uint64_t {2});
    EXPECT_EQ(paramupdateai::phaseScale({0x10000, 16}), std::nullopt);
    EXPECT_EQ(paramupdateai::phaseScale({0, 48}), std::nullopt);
    EXPECT_EQ(paramupdateai::phaseScale({1, 64}), std::nullopt) << "beyond a 64-bit scale";
}

} // namespace generator_47xx_ao_test
