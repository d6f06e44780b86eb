/*
 * Checks the analog-input updater by what reaches the board: register writes and I2C frames
 * recorded by the TirvoBoard fixture. The first tests look at the front-end image alone, the next
 * at calibration switching, the reference expander and the filters, then at a whole channel
 * update. The last fixture adds calibration data, so that voltages turn into DAC codes that can be
 * worked out by hand.
 */
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"

#include "qorin_api/top_level_api/boards/PELTRA/test/tirvo_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace paramupdateai_tirvo_test {

using paramupdateai::ChannelUpdateAI_TIRVO;
using tirvo_test::TirvoBoard;

class ChannelUpdateAiTirvo : public ::testing::Test {
protected:
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return fx.record().m_ai_channels[static_cast<size_t>(c)]; }
    // Returns the image and keeps the result code in lastFill, since an image is filled even when
    // the range is reported as unusable.
    uint64_t image(const tagBOARD_AI_CHANNEL_PROP& record)
    {
        uint64_t value = 0;
        lastFill = updater.fillTCA6408(0, record, value);
        return value;
    }
    // A baseline that sets range bits and nothing else: input type 3 and a supply of 0 V leave the
    // switches off, so each test sees just the bit it changes.
    static tagBOARD_AI_CHANNEL_PROP used(int rangeIndex, uint32_t inputType = 3)
    {
        tagBOARD_AI_CHANNEL_PROP record;
        record.Used = 1;
        record.HWRangeNode0.ID = rangeIndex;
        record.InputType = inputType;
        record.SensorSupply = {0.0F, 0x10000};
        return record;
    }

    TirvoBoard fx;
    ChannelUpdateAI_TIRVO updater {0};
    int lastFill = 0;
};

TEST_F(ChannelUpdateAiTirvo, TheFrontEndImageFollowsRangeInputTypeAndSupply)
{
    tagBOARD_AI_CHANNEL_PROP unused;
    // On a used channel input type 0 would set 0x02, as the calibration loop below shows; an
    // unused one must ignore it.
    unused.InputType = 0;
    EXPECT_EQ(image(unused), 0x44U) << "an unused channel: range 0, every switch off";
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(image(used(index)), ChannelUpdateAI_TIRVO::kRangeBits[static_cast<size_t>(index)]);
    EXPECT_EQ(image(used(1, 7)), 0x84U | 0x20U) << "half-bridge completion";
    for (const uint32_t calibrating : {0U, 1U, 33U})
        EXPECT_EQ(image(used(2, calibrating)), 0x08U | 0x02U) << "short-input calibration path";
    tagBOARD_AI_CHANNEL_PROP supplied = used(3);
    // 5 V adds bit 0x01 to the range bits 0x48; a supply of zero, in either unit, leaves it off.
    supplied.SensorSupply = {5.0F, 0x10000};
    EXPECT_EQ(image(supplied), 0x48U | 0x01U);
    supplied.SensorSupply = {0.0F, 0x10003}; // 0 mV
    EXPECT_EQ(image(supplied), 0x48U);
    EXPECT_EQ(lastFill, 0);
}

TEST_F(ChannelUpdateAiTirvo, AnUnusableRangeIsFilledAndReported)
{
    tagBOARD_AI_CHANNEL_PROP monitor = used(2);
    // In this mode range 2 gives 0x10 instead of its usual 0x08. Range 4 gives the same image but
    // is reported.
    monitor.Mode = 11; // "ExcVoltMonitor"
    EXPECT_EQ(image(monitor), 0x10U);
    EXPECT_EQ(lastFill, 0);
    monitor.HWRangeNode0.ID = 4;
    EXPECT_EQ(image(monitor), 0x10U);
    EXPECT_EQ(lastFill, ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(image(used(6)), 0x44U) << "beyond the table: the row of index 0";
    EXPECT_EQ(lastFill, ERROR_AI_RANGE_NOT_VALID);
    // Without a range no range bits are set, and 0x02 comes from input type 0.
    EXPECT_EQ(image(used(-1, 0)), 0x02U) << "no range: the switch bits only";
    EXPECT_EQ(lastFill, ERROR_AI_RANGE_NOT_VALID);
}

TEST_F(ChannelUpdateAiTirvo, ShortInputCalibrationWhenEveryCalibratingChannelIsACalSource)
{
    // The low 20 bits, 0x12345, must survive the update. Bit 20 is the switch: set it gives
    // 0x00112345, cleared 0x00012345. The bits above it are written as 0.
    fx.registers.preset(1, 0x740, 0xFFE12345);
    for (int c = 0; c < 8; ++c)
        channel(c).InputType = 1;
    EXPECT_EQ(updater.updateCalShortInput(0, channel(0)), 0);
    EXPECT_EQ(fx.registers.writesTo(1, 0x740).back(), 0x00112345U);
    // One channel of input type 33 among eight is enough to turn the switch off.
    channel(7).InputType = 33;
    EXPECT_EQ(updater.updateCalShortInput(0, channel(0)), 0);
    EXPECT_EQ(fx.registers.writesTo(1, 0x740).back(), 0x00012345U);
    // The update reads the word, changes it and writes it back, so without a read there is nothing
    // valid to write. The log is cleared first so that earlier writes do not count.
    fx.registers.failReads(1, 0x740);
    fx.registers.clearLog();
    EXPECT_EQ(updater.updateCalShortInput(0, channel(0)), ERR_GET_VALUE);
    EXPECT_TRUE(fx.registers.writes().empty()) << "the PWM word is not lost";
}

TEST_F(ChannelUpdateAiTirvo, ExternalReferenceOfAnyChannelSwitchesTheBoardExpander)
{
    // The expander serves the whole board, so the setting counts even on a channel that is not in
    // use; the last byte of the frame goes from 1 back to 0 with it.
    channel(6).InputType = 33; // not in use
    EXPECT_EQ(updater.finalizeUpdate(), 0);
    EXPECT_EQ(fx.frames().back(), (std::vector<uint8_t> {0x42, 0x01, 0x01}));
    channel(6).InputType = 3;
    EXPECT_EQ(updater.finalizeUpdate(), 0);
    EXPECT_EQ(fx.frames().back(), (std::vector<uint8_t> {0x42, 0x01, 0x00}));
}

TEST_F(ChannelUpdateAiTirvo, FiltersOnlyWhatChangedOnTheBoardsChannels)
{
    fx.record().m_sample_rates[0].rate = 10000.0F;
    channel(2).iirfilter_val = 100.0F;
    channel(2).iirfilter_order = 4;
    channel(2).iirfilter_type = 1;
    EXPECT_EQ(updater.updateDigitalFilters(2), 0);
    // The number of writes so far is the yardstick: the same settings must not raise it until
    // clearPendingUpdates makes the updater forget what it wrote.
    const size_t first = fx.registers.writes().size();
    EXPECT_GT(first, 0U);
    EXPECT_EQ(updater.updateDigitalFilters(2), 0);
    EXPECT_EQ(fx.registers.writes().size(), first) << "unchanged settings write no IIR register";
    updater.clearPendingUpdates();
    EXPECT_EQ(updater.updateDigitalFilters(2), 0);
    EXPECT_GT(fx.registers.writes().size(), first);

    EXPECT_EQ(updater.updateDigitalFilters(8), ERR_INVALID_CHANNEL_NO) << "the board declares 8";
    // With nine channels declared, channel 8 gets past the count check and meets a different
    // error.
    fx.record().m_channel_counts.ai = 9;
    EXPECT_EQ(updater.updateDigitalFilters(8), ERR_AI_CHANNEL_NOT_VALID);
}

TEST_F(ChannelUpdateAiTirvo, AChannelUpdateWritesItsImageAndUnsetExcitationAsZero)
{
    channel(1).Used = 0;
    // The float that stands for an unset value; it must reach the DAC as 0 and not be converted.
    // The preset 0x1234 is there so that the 0 is seen to be written.
    channel(1).Excitation = static_cast<float>(0x7FFFFC00);
    fx.registers.preset(1, 0x704, 0x1234);
    const int result = updater.updateChannel(1);
    EXPECT_NE(result, 0) << "no supply calibration on this board";
    EXPECT_EQ(fx.registers.writesTo(1, 0x704), (std::vector<uint32_t> {0}));
    // Other frames may surround the image, so it is looked for among all of them. 0x44 is the
    // image of an unused channel.
    bool imageWritten = false;
    for (const auto& frame : fx.frames())
        imageWritten |= frame == std::vector<uint8_t> {0x40, 0x01, 0x44};
    EXPECT_TRUE(imageWritten);
    EXPECT_TRUE(fx.registers.writesTo(1, 0x724).empty()) << "a calibration error writes no supply DAC";
}

} // namespace paramupdateai_tirvo_test

namespace paramupdateai_tirvo_test {

// Supply and excitation calibrated on channel 3: 1 V and 5 V give 1000 and 5000, 0 V and 10 V
// give 0 and 10000.
class TirvoDacs : public ::testing::Test {
protected:
    // Channel 3 alone gets calibration values, which leaves channel 2 as the failing case. The
    // nodes are selected after the calibration is in place.
    TirvoDacs()
    {
        fx.calibrate("<CalMethod><AI_SensorSupplyVoltage Unit='V' Tag='1'><ID0>5</ID0><ID1>1</ID1></AI_SensorSupplyVoltage>"
                     "<AI_ExcVoltage Unit='V' Tag='1'><ID0>10</ID0><ID1>0</ID1></AI_ExcVoltage></CalMethod>"
                     "<BaseCal><AI3><SensorSupplyVoltage Tag='1'><ID0>5000</ID0><ID1>1000</ID1></SensorSupplyVoltage>"
                     "<ExcVoltage Tag='1'><ID0>10000</ID0><ID1>0</ID1></ExcVoltage></AI3></BaseCal>");
        fx.board().selectCalNodes();
    }

    TirvoBoard fx;
    ChannelUpdateAI_TIRVO updater {0};
};

TEST_F(TirvoDacs, ASupplyOfZeroOrNoneProgramsTwoVolts)
{
    tagBOARD_AI_CHANNEL_PROP record;
    for (const Scalar supply : {Scalar {0.0F, 0x10000}, Scalar {static_cast<float>(0x7FFFFC00), 0x10000}}) {
        record.SensorSupply = supply;
        EXPECT_EQ(updater.updateSensorSupply(3, record), 0);
        EXPECT_EQ(fx.registers.writesTo(1, 0x72C).back(), 2000U);
    }
    record.SensorSupply = {4.0F, 0x10000};
    EXPECT_EQ(updater.updateSensorSupply(3, record), 0);
    EXPECT_EQ(fx.registers.writesTo(1, 0x72C).back(), 4000U);
}

// 5 V is halfway between 0 and 10000, so the code is 5000. The excitation registers lie four
// apart: 0x708 belongs to channel 2, 0x70C to channel 3.
TEST_F(TirvoDacs, TheExcitationDacFollowsItsCalibration)
{
    tagBOARD_AI_CHANNEL_PROP record;
    record.Excitation = 5.0F;
    record.ExcitationUnit = 0x10000;
    EXPECT_EQ(updater.updateExcitation(3, record), 0);
    EXPECT_EQ(fx.registers.writesTo(1, 0x70C), (std::vector<uint32_t> {5000}));
    fx.registers.clearLog();
    EXPECT_GT(updater.updateExcitation(2, record), 0) << "channel 2 has no calibration";
    EXPECT_TRUE(fx.registers.writesTo(1, 0x708).empty()) << "an error writes no DAC";
}

} // namespace paramupdateai_tirvo_test
