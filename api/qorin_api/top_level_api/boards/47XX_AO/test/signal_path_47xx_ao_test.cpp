/*
 * Checks the register words that the 47XX analog-output channel updater produces, using a board
 * fixture that logs the writes. A test fills fields of a channel record, calls an update method of
 * the updater and compares what writes() returns for a register with the expected words. The log
 * grows until clearLog(), so the tests either clear it before each table row, take the last entry,
 * or count the accumulated entries on purpose. Failure cases use failWrites() and then check that
 * nothing was written after the refused register.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace signal_path_47xx_ao_test {

using namespace qorin_47xx_ao;
using paramupdateai::ChannelUpdateAI_47xx_AO;
using Words = std::vector<uint32_t>;

// Source terms share one number range: an analog input is its own index, while constants and
// patterns are offset by their first term. CONST1 is term 9 and CONST2 is term 10 in the refusal
// test below.
constexpr uint32_t kAI(uint32_t n)
{
    return n;
}
constexpr uint32_t kConst(uint32_t n)
{
    return kFirstConst + n;
}
constexpr uint32_t kPattern(uint32_t n)
{
    return kFirstPattern + n;
}

class Ao47xxSignalPath : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    // Takes the last word written to each of the nine coefficient registers, so earlier writes in
    // the same test do not matter. A register without a write yields 0xDEAD, which matches no
    // expected word and makes the gap visible.
    Words coefficientWords()
    {
        Words words;
        for (int i = 0; i < 9; ++i) {
            const Words all = writes(coefficientRegister(i));
            words.push_back(all.empty() ? 0xDEAD : all.back());
        }
        return words;
    }

    ChannelUpdateAI_47xx_AO updater {0};
};

TEST_F(Ao47xxSignalPath, SelectionWordAndCoefficientsOfTheModes)
{
    // The top byte holds the format and the low 24 bits a two's complement number. In format 4,
    // 1.0 is 0x80000, so -1.0 becomes 0xF80000 and 2.0 becomes 0x100000; in format 7, used for the
    // ninth coefficient, 1.0 is 0x10000.
    const uint32_t one = 0x4080000;  // 1.0 in format 4
    const uint32_t zero = 0x4000000; // 0 in format 4
    const uint32_t ninth = 0x7010000; // 1.0 in format 7
    // In the selection word a non-AI source n has its kind at bit 12 + 2n: CONST3 puts 1 at bit
    // 18, PATTERN5 puts 2 at bit 22, and on channel 2 the generator puts 2 and the stream 3 at bit
    // 16. Equal operands merge into one coefficient: AI4 + AI4 gives 2.0, while AI6 - AI6 gives
    // zeros throughout, the ninth included.
    const struct {
        const char* what;
        uint32_t mode;
        uint32_t a;
        uint32_t b;
        uint32_t op;
        uint32_t word;
        Words coefficients;
    } rows[] = {
        {"MonitorOutput AI3", kMonitorOutput, kAI(3), 0, 0, 0, {zero, zero, zero, one, zero, zero, zero, zero, ninth}},
        {"Add AI2 + PATTERN5", kMathOutput, kAI(2), kPattern(5), kAdd, 2u << 22,
         {zero, zero, one, zero, zero, one, zero, zero, ninth}},
        {"Mult AI1 x AI4", kMathOutput, kAI(1), kAI(4), kMult, 0x4C, Words(9, 0)},
        {"Sub A = B", kMathOutput, kAI(6), kAI(6), kSub, 0, {zero, zero, zero, zero, zero, zero, zero, zero, 0x7000000}},
        {"Sub CONST1 - AI0", kMathOutput, kConst(1), kAI(0), kSub, 1u << 14,
         {0x4F80000, one, zero, zero, zero, zero, zero, zero, ninth}},
        {"Add A = B doubles", kMathOutput, kAI(4), kAI(4), kAdd, 0, {zero, zero, zero, zero, 0x4100000, zero, zero, zero, ninth}},
        {"Add AI0 + ZERO", kMathOutput, kAI(0), kZero, kAdd, 1u << 14, {one, zero, zero, zero, zero, zero, zero, zero, ninth}},
        {"ConstOutput CONST3", kConstOutput, kConst(3), 0, 0, 1u << 18, {zero, zero, zero, one, zero, zero, zero, zero, ninth}},
        {"FunctionGenerator on channel 2", kFunctionGenerator, 0, 0, 0, 2u << 16, {zero, zero, one, zero, zero, zero, zero, zero, ninth}},
        {"StreamOutput on channel 2", kStreamOutput, 0, 0, 0, 3u << 16, {zero, zero, one, zero, zero, zero, zero, zero, ninth}},
    };
    for (const auto& row : rows) {
        // Without this, writes() would also return the words of earlier rows, and the comparisons
        // with a one-element list would fail.
        bus.clearLog();
        tagBOARD_AI_CHANNEL_PROP& ch = channel(2);
        ch.Mode = row.mode;
        ch.sourcechannel_a = row.a;
        ch.sourcechannel_b = row.b;
        ch.MathOperation = row.op;
        EXPECT_EQ(updater.updateSourceOperationSelection(2), 0) << row.what;
        EXPECT_EQ(writes(sourceSelectionRegister(2)), Words {row.word}) << row.what;
        EXPECT_EQ(updater.updateChannelCoefficients(2), 0) << row.what;
        // The control word carries one bit per channel, here bit 2 for channel 2.
        EXPECT_EQ(writes(kCoefficientControlRegister), Words {1u << 2}) << row.what;
        EXPECT_EQ(coefficientWords(), row.coefficients) << row.what;
    }
}

TEST_F(Ao47xxSignalPath, ChannelSumTakesItsNineCoefficients)
{
    channel(1).Mode = kChannelSum;
    // The first eight values use format 4 and the last uses format 7: 0.5 becomes 0x40000 and 0.25
    // becomes 0x20000, but 2.0 in the ninth place is also 0x20000.
    channel(1).Coefficient = {0.5F, -1.0F, 0, 0, 0, 0, 0, 0.25F, 2.0F};
    EXPECT_EQ(updater.updateSourceOperationSelection(1), 0);
    EXPECT_EQ(writes(sourceSelectionRegister(1)), Words {0});
    EXPECT_EQ(updater.updateChannelCoefficients(1), 0);
    const Words words = coefficientWords();
    EXPECT_EQ(words[0], 0x4040000U);
    EXPECT_EQ(words[1], 0x4F80000U);
    EXPECT_EQ(words[7], 0x4020000U);
    EXPECT_EQ(words[8], 0x7020000U);
}

TEST_F(Ao47xxSignalPath, RefusedModesAndTerms)
{
    channel(0).Mode = kModeOff;
    EXPECT_EQ(updater.updateSourceOperationSelection(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(bus.writes().empty());
    channel(0).Mode = kMonitorOutput;
    channel(0).sourcechannel_a = kConst(2);
    EXPECT_THROW(updater.updateSourceOperationSelection(0), std::out_of_range) << "term 10 has no kind field";
    channel(0).sourcechannel_a = kConst(1);
    EXPECT_EQ(updater.updateSourceOperationSelection(0), 0);
    // The list holds a single word, so the call that threw before it wrote nothing to this
    // register.
    EXPECT_EQ(writes(sourceSelectionRegister(0)), Words {0}) << "term 9 lies in the bits that are masked off";
}

TEST_F(Ao47xxSignalPath, CoefficientWordsKeepTheirFormat)
{
    EXPECT_EQ(paramupdateai::coefficientWord(-1.0F, 3, true), 0x4F80000U);
    EXPECT_EQ(paramupdateai::coefficientWord(0.0F, 8, true), 0x7000000U);
    // Without the format flag there is no format byte and the scale is finer: 0.5 is 0x400000
    // here, against 0x40000 in format 4.
    EXPECT_EQ(paramupdateai::coefficientWord(0.5F, 0, false), 0x400000U);
    // NaN ends up as a formatted zero instead of an arbitrary bit pattern.
    EXPECT_EQ(paramupdateai::coefficientWord(std::nanf(""), 0, true), 0x4000000U);
    bus.failWrites(1, coefficientRegister(3));
    const paramupdateai::AoCoefficients c {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(paramupdateai::writeFPGA_CHx_COEFF_VAL_Register(0, 0, c, true), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writes(coefficientRegister(4)).empty()) << "stops at the failed write";
    bus.failWrites(1, kCoefficientControlRegister);
    channel(0).Mode = kChannelSum;
    // Drops the words of the direct call above, so the empty log below speaks for
    // updateChannelCoefficients alone.
    bus.clearLog();
    EXPECT_EQ(updater.updateChannelCoefficients(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(bus.writes().empty()) << "no coefficients without the channel selected";
}

TEST_F(Ao47xxSignalPath, AveragingWindowsAndTheirCompensation)
{
    // Windows count at 5,000,000 samples per second, truncated: 1 ms is 5000 (0x1388), and 2^-16 s
    // is 76. Long windows split into two factors, as 0.5 s = 1000 x 2500 in 0x03E809C4. The scale
    // rounds each factor up to a power of two and divides by the factor: 8192 / 5000 = 1.6384. RMS
    // takes the square root, so 128 / 76 gives 1.29777.
    const struct {
        const char* what;
        uint32_t type;
        uint32_t window;
        Scalar length;
        uint32_t word;
        float scale;
    } rows[] = {
        {"AVG, fixed 1 ms", kAvg, kFixed, {0.001F, kSecond}, 0xC0011388, 1.6384F},
        {"RMS, moving 0.5 s", kRms, kMoving, {0.5F, kSecond}, 0x03E809C4, 1.2952689F},
        {"AVG, moving 10 ms is 49999 samples", kAvg, kMoving, {0.01F, kSecond}, 0xC3E80031, 1.3374693F},
        {"RMS, fixed 76 samples", kRms, kFixed, {0x1p-16F, kSecond}, (1u << 16) | 76, 1.2977713F},
        {"RMS, moving 76 samples", kRms, kMoving, {0x1p-16F, kSecond}, (76u << 16) | 1, 1.2977713F},
        {"ACT", kAct, kFixed, {1.0F, kSecond}, 0, 1.0F},
        {"unset", kNotSet, kFixed, {1.0F, kSecond}, 0, 1.0F},
    };
    for (const auto& row : rows) {
        bus.clearLog();
        tagBOARD_AI_CHANNEL_PROP& ch = channel(3);
        ch.OutputValueType = row.type;
        ch.OutputValueWindowType = row.window;
        ch.OutputValueWindow = row.length;
        float scale = 1.0F;
        EXPECT_EQ(updater.updateRmsAvg(3, &scale), 0) << row.what;
        EXPECT_EQ(writes(rmsAvgRegister(3)), Words {row.word}) << row.what;
        EXPECT_NEAR(scale, row.scale, 1e-5) << row.what;
    }
}

TEST_F(Ao47xxSignalPath, WindowsWithoutACountWriteNothing)
{
    using Row = std::tuple<uint32_t, uint32_t, Scalar>;
    // The rows fail in different ways: zero length, 100 ns (half a sample, truncated to 0), NaN,
    // an unknown window type and an unknown value type. In each case the caller's scale must stay
    // as it was.
    for (const auto& [type, windowType, length] : {Row {kAvg, kFixed, {0.0F, kSecond}}, Row {kRms, kMoving, {100e-9F, kSecond}},
                                                   Row {kAvg, kFixed, {std::nanf(""), kSecond}},
                                                   Row {kAvg, 7u, {1.0F, kSecond}}, Row {5u, kFixed, {1.0F, kSecond}}}) {
        channel(0).OutputValueType = type;
        channel(0).OutputValueWindowType = windowType;
        channel(0).OutputValueWindow = length;
        float scale = 1.0F;
        EXPECT_EQ(updater.updateRmsAvg(0, &scale), ERR_INTERNAL_ERROR);
        EXPECT_EQ(scale, 1.0F);
    }
    EXPECT_TRUE(bus.writes().empty());
}

TEST_F(Ao47xxSignalPath, RangeAdjustmentTakesTheScaleAndTheFullScaleGain)
{
    channel(1).fullscalegain = 0.0F;
    EXPECT_EQ(updater.updateRangeAdj(1, 1.0F), 0);
    const uint32_t unity = writes(rangeAdjustGainRegister(1)).back();
    channel(1).fullscalegain = 2.0F;
    EXPECT_EQ(updater.updateRangeAdj(1, 1.0F), 0);
    const uint32_t doubled = writes(rangeAdjustGainRegister(1)).back();
    // With the marker as gain, scale 2.0 has to give the same word as scale 1.0 with gain 2.0 did.
    channel(1).fullscalegain = static_cast<float>(kNotSet);
    EXPECT_EQ(updater.updateRangeAdj(1, 2.0F), 0);
    EXPECT_EQ(writes(rangeAdjustGainRegister(1)).back(), doubled) << "an unset gain leaves the scale alone";
    EXPECT_NE(unity, doubled);
    // The log is not cleared in this test, so the three zeros stand for the three calls above; the
    // count must still be 3 after the failing fourth call.
    EXPECT_EQ(writes(rangeAdjustOffsetRegister(1)), (Words {0, 0, 0}));

    bus.failWrites(1, rangeAdjustGainRegister(1));
    EXPECT_EQ(updater.updateRangeAdj(1, 1.0F), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writes(rangeAdjustOffsetRegister(1)).size(), 3U) << "no offset after a failed gain";
}

} // namespace signal_path_47xx_ao_test
