/*
 * Checks the output stage of the analog channels, which is reached in two ways: I2C frames to the
 * port expander and codec behind a multiplexer, and register writes that choose the DAC, the
 * signal source and the filters. An I2C sequence selects its channel on the multiplexer, talks to
 * the devices and releases the selection, also when selecting failed. A full channel update joins
 * the steps and, for a generator, encloses them in a hold. The tests set up the channel record,
 * run one step or the full update, and compare both logs.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace output_stage_47xx_ao_test {

using namespace qorin_47xx_ao;
using Bytes = std::vector<std::vector<uint8_t>>;
using paramupdateai::ChannelUpdateAI_47xx_AO;

// The complete frame expected at device 0x20 both on init and on a change to high resolution. The
// short frame to 0x0D has to follow it in both cases.
const std::vector<uint8_t> kImageFrame {0x20, 0x00, 0x0C, 0x22, 0x00, 0xFF, 0xFF, 0x02, 0x00,
                                        0x02, 0x00, 0x00, 0x0D, 0x0C, 0x00};

class Ao47xxOutputStage : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    // A channel that outputs CONST0 in the given resolution, range in volts.
    void constOutput(int c, uint32_t outputMode)
    {
        tagBOARD_AI_CHANNEL_PROP& ch = channel(c);
        ch.Used = 1;
        ch.Mode = kConstOutput;
        ch.OutputMode = outputMode;
        ch.rangeunit = kVolt;
        ch.sourcechannel_a = kFirstConst;
        ch.OutputValueType = kNotSet;
    }
    std::vector<uint8_t> portWrites() const
    {
        std::vector<uint8_t> values;
        // Keeps only three-byte frames whose middle byte is 0x01 and returns their last byte, so
        // other traffic to the expander does not disturb the comparison.
        for (const auto& frame : bus.framesTo(0x40))
            if (frame.size() == 3 && frame[1] == 0x01)
                values.push_back(frame[2]);
        return values;
    }

    ChannelUpdateAI_47xx_AO updater {0};
};

TEST_F(Ao47xxOutputStage, InitRunsTheExpanderAndCodecStartSequence)
{
    // The multiplexer byte is one bit per channel: channel 1 is selected with 0x02, and 0x00
    // releases it.
    const ChannelUpdateAI_47xx_AO::AccessInfoI2C path {0xE0, 0x40000, 1};
    EXPECT_EQ(updater.init(path, 1), 0);
    EXPECT_EQ(portWrites(), (std::vector<uint8_t> {0x03, 0x06, 0x07, 0x06}));
    EXPECT_EQ(bus.framesTo(0x20), (Bytes {kImageFrame, {0x20, 0x00, 0x0D}}));
    EXPECT_EQ(bus.framesTo(0xE0), (Bytes {{0xE0, 0x02}, {0xE0, 0x00}})) << "selected, then released";
    EXPECT_EQ(writes(0x310), (std::vector<uint32_t> {0x100})) << "channel 1 on its high-resolution DAC";
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {20}));
}

TEST_F(Ao47xxOutputStage, InitOfAnExpansionChannelSwitchesItsOwnDac)
{
    record().m_channel_counts.ai = 8;
    bus.preset(1, 0x314, 0x01);
    EXPECT_EQ(updater.init({0xE2, 0x40000, 1}, 5), 0);
    // Each DAC register serves four channels with one byte each, so channel 5 is bit 8 of the
    // second register. The preset bit 0 belongs to channel 4 and has to survive.
    EXPECT_EQ(writes(0x314), (std::vector<uint32_t> {0x101}));
    EXPECT_TRUE(writes(0x310).empty());
    EXPECT_EQ(bus.framesTo(0xE2), (Bytes {{0xE2, 0x02}, {0xE2, 0x00}}));
}

TEST_F(Ao47xxOutputStage, InitWithoutSelectionAnswersTheSelectionCodeAndReleases)
{
    // Channel 3 would be selected with 0x08, which the bus refuses. Without a selection no device
    // frame may go out, but the release is sent all the same.
    bus.refuseSelection(0xE0, 0x08);
    EXPECT_EQ(updater.init({0xE0, 0x40000, 3}, 3), RESULT_MUX_SELECT_FAILED);
    EXPECT_TRUE(portWrites().empty());
    EXPECT_TRUE(bus.framesTo(0x20).empty());
    EXPECT_EQ(bus.framesTo(0xE0), (Bytes {{0xE0, 0x00}}));
}

TEST_F(Ao47xxOutputStage, OutputTypeFollowsResolutionAndQuantity)
{
    // Resolution picks the base value of the port byte and bit 0 marks a current output. For a
    // constant the unit comes from the range; for a generator it comes from the amplitude, so the
    // last two rows give the two units opposite values to show which one counts.
    const struct {
        const char* what;
        uint32_t outputMode;
        uint32_t mode;
        int32_t amplitudeUnit;
        uint32_t rangeUnit;
        uint8_t port;
        Bytes codec;
    } rows[] = {
        {"high speed writes no codec register", kHighSpeed, kConstOutput, kVolt, kVolt, 0x08, {}},
        {"high resolution restarts the codec", kHighResolution, kConstOutput, kVolt, kVolt, 0x16,
         {{0x20, 0x00, 0x00}, kImageFrame, {0x20, 0x00, 0x0D}}},
        {"a current range sets bit 0", kHighSpeed, kConstOutput, kVolt, kMilliampere, 0x09, {}},
        {"a generator's amplitude in mA", kHighSpeed, kFunctionGenerator, kMilliampere, kVolt, 0x09, {}},
        {"a generator's amplitude in V", kHighSpeed, kFunctionGenerator, kVolt, kMilliampere, 0x08, {}},
    };
    for (const auto& row : rows) {
        bus.clearTrace();
        channel(2).OutputMode = row.outputMode;
        channel(2).Mode = row.mode;
        channel(2).Amplitude = {1.0F, row.amplitudeUnit};
        channel(2).rangeunit = row.rangeUnit;
        EXPECT_EQ(updater.updateOutputType(2), 0) << row.what;
        EXPECT_EQ(portWrites(), std::vector<uint8_t> {row.port}) << row.what;
        EXPECT_EQ(bus.framesTo(0x20), row.codec) << row.what;
        EXPECT_EQ(bus.framesTo(0xE0).back(), (std::vector<uint8_t> {0xE0, 0x00})) << row.what;
    }
    EXPECT_EQ(bus.value(1, 0x310), 0x0U) << "the last row: channel 2 on the high-speed DAC";
}

TEST_F(Ao47xxOutputStage, UnsetOutputModeKeepsTheDacAndTheExpanderByte)
{
    // Bit 16 is channel 2 on its high-resolution DAC, and 0x04 is the select byte of that channel.
    // An output mode that is not set gives an error and leaves both choices as they were.
    bus.preset(1, 0x310, 0x10000);
    bus.presetPort(0xE0, 0x04, 0x5A);
    channel(2).OutputMode = kNotSet;
    EXPECT_EQ(updater.updateOutputType(2), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writes(0x310).empty());
    EXPECT_EQ(portWrites(), std::vector<uint8_t> {0x5A}) << "written back as read";
}

TEST_F(Ao47xxOutputStage, OutputTypeWithoutSelection)
{
    bus.refuseSelection(0xE0, 0x01);
    EXPECT_EQ(updater.updateOutputType(0), RESULT_MUX_SELECT_FAILED);
    EXPECT_TRUE(portWrites().empty());
    EXPECT_EQ(bus.framesTo(0xE0), (Bytes {{0xE0, 0x00}}));
}

TEST_F(Ao47xxOutputStage, DacMultiplexerChangesOnlyItsBitAndNeverWritesAfterAFailedRead)
{
    // Bits 0 and 24 are channels 0 and 3. Setting channel 2 adds bit 16, and clearing channel 0
    // then removes bit 0 alone, giving 0x01010000.
    bus.preset(1, 0x310, 0x01000001);
    EXPECT_EQ(updater.updateDacMultiplexer(2, 1), 0);
    EXPECT_EQ(bus.value(1, 0x310), 0x01010001U);
    EXPECT_EQ(updater.updateDacMultiplexer(0, 0), 0);
    EXPECT_EQ(bus.value(1, 0x310), 0x01010000U);
    EXPECT_EQ(updater.updateDacMultiplexer(1, 5), 0) << "any other value";
    // The count stays at 2: a value other than 0 or 1 is accepted but writes nothing, and after
    // the failed read below there is no known word to write back.
    EXPECT_EQ(writes(0x310).size(), 2U);

    bus.failReads(1, 0x310);
    EXPECT_EQ(updater.updateDacMultiplexer(3, 1), ERR_GET_VALUE);
    EXPECT_EQ(writes(0x310).size(), 2U);
    bus.failWrites(1, 0x314);
    EXPECT_EQ(updater.updateDacMultiplexer(6, 1), ERR_INTERNAL_ERROR);
}

TEST_F(Ao47xxOutputStage, ConstantOutputLeavesTheGeneratorAlone)
{
    constOutput(1, kHighSpeed);
    record().m_const_sources["Const0"] = 0x123;
    EXPECT_EQ(updater.updateChannel(1), 0);
    // The registers belong to the hold, the waveform choice, the phase, the gain and the pattern
    // length. None may be touched, or a constant output would disturb the generator.
    for (const uint32_t offset : {kGeneratorHoldRegister, kGeneratorSelectRegister, kAmpGenChannelRegister,
                                  phaseIncrementLowRegister(1), generatorGainRegister(1), patternLengthRegister(1)})
        EXPECT_TRUE(writes(offset).empty()) << std::hex << offset;
    EXPECT_EQ(writes(constValueRegister(0)), (std::vector<uint32_t> {0x123}));
    EXPECT_EQ(writes(sourceSelectionRegister(1)), (std::vector<uint32_t> {0x1000})) << "term 0 a constant";
    EXPECT_EQ(channel(1).SpecialGain, 0.0F) << "set by the slots of its own";
    // The channel update leaves the special gain at 0, so it takes this separate call to bring it
    // to 1.
    EXPECT_EQ(updater.updateSpecialGain(1), 0);
    EXPECT_EQ(updater.updateSpecialOffset(1), 0);
    EXPECT_EQ(channel(1).SpecialGain, 1.0F);
}

TEST_F(Ao47xxOutputStage, GeneratorUpdateRunsUnderTheHoldAlsoWhenAStepFails)
{
    tagBOARD_AI_CHANNEL_PROP& ch = channel(0);
    ch.Mode = kFunctionGenerator;
    ch.WaveForm = kSine;
    ch.OutputMode = kHighSpeed;
    ch.OutputValueType = kNotSet;
    ch.Frequency = {1000.0F, kHertz};
    ch.Phase = {0.0F, kDegree};
    ch.Amplitude = {5.0F, kVolt};
    ch.Offset = {0.0F, kVolt};
    // One step in the middle is made to fail. The error has to reach the caller, yet the later
    // steps still run and the hold is still lifted; otherwise the generator would stay held after
    // an error.
    bus.failWrites(1, generatorGainRegister(0));
    EXPECT_EQ(updater.updateChannel(0), ERR_INTERNAL_ERROR);
    const auto& all = bus.writes();
    ASSERT_GE(all.size(), 2U);
    EXPECT_EQ(all.front().offset, kGeneratorHoldRegister);
    EXPECT_EQ(all.front().value, kGeneratorHold);
    EXPECT_EQ(all.back().offset, kGeneratorHoldRegister);
    EXPECT_EQ(all.back().value, 0U);
    // Exactly two writes, the first and the last of the log, show that the hold is set once around
    // everything and not step by step.
    EXPECT_EQ(writes(kGeneratorHoldRegister).size(), 2U);
    EXPECT_EQ(writes(generatorOffsetRegister(0)).size(), 1U) << "the offset is written after the failed gain";
}

TEST_F(Ao47xxOutputStage, ChannelsOutsideTheOutputSection)
{
    EXPECT_EQ(updater.updateChannel(-1), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(updater.updateChannel(8), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(bus.writes().empty());
    // The filter call checks against the channel count of the board, so channel 4 is already
    // refused here, and with a different code from the channel update's.
    EXPECT_EQ(updater.updateAiQorinIIR(4, {}), ERR_INVALID_CHANNEL_NO) << "a 4-channel board";
    EXPECT_EQ(updater.updateAiQorinIIR(-1, {}), ERR_INVALID_CHANNEL_NO);
}

TEST_F(Ao47xxOutputStage, FilterStateStartsEmptyAfterClearing)
{
    record().m_channel_counts.ai = 8;
    EXPECT_EQ(updater.updateDigitalFilters(2), 0);
    // The state is a list indexed by channel that grows on demand: channel 2 needs 3 entries, and
    // channel 5 below needs 6.
    ASSERT_EQ(updater.pendingFilterState().size(), 3U);
    EXPECT_FALSE(updater.pendingFilterState()[2].empty()) << "the bypass it wrote";
    const size_t written = bus.writes().size();
    EXPECT_EQ(updater.updateDigitalFilters(2), 0);
    EXPECT_EQ(bus.writes().size(), written) << "the same filter is not written again";

    // Clearing drops the memory of what was written, so afterwards no filter can be skipped as
    // unchanged. Channel 2 reappears below only as an empty entry, made when the list grew for
    // channel 5.
    EXPECT_EQ(updater.clearPendingUpdates(), 0);
    EXPECT_TRUE(updater.pendingFilterState().empty());
    EXPECT_EQ(updater.updateDigitalFilters(5), 0);
    ASSERT_EQ(updater.pendingFilterState().size(), 6U);
    EXPECT_TRUE(updater.pendingFilterState()[2].empty());
    EXPECT_EQ(writes(kIirSelectRegister).front(), 1U << 2);
    EXPECT_EQ(writes(kIirSelectRegister).at(2), 1U << 5);
}

} // namespace output_stage_47xx_ao_test
