/*
 * Drives the ADC enable updaters against a fake board and compares the register words they write
 * with hand-computed ones. Each case marks channels as used and sets the resolution in the board
 * record, runs updateAdcEn and then reads the device's write log. The log is cumulative, so a case
 * clears it before the call it examines. The Avalon updaters write two bits per channel, the
 * Cyclone one merges its bits into the word already in the register, and ComputeAdcEnableMask is
 * checked on a bare record without a board.
 */
#include "qorin_api/top_level_api/update_ai/adc_enable_updaters.h"

#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>

namespace adc_enable_updaters_test {

using words = std::vector<uint32_t>;
using namespace paramupdateai;

class AdcEnable_Test : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    // With 16 channels at two bits each the whole mask fits the 32 bits of register 0x8C, so 0x90
    // is expected to be 0 until a test raises the count.
    AdcEnable_Test() { table[0].ai = 16; }
    void used(std::initializer_list<int> channels, uint32_t resolution)
    {
        // Clears the marks of the previous case first, since the record lives through all cases of
        // a test.
        for (auto& block : record().m_ai_channels)
            block.Used = 0;
        for (const int channel : channels)
            record().m_ai_channels[static_cast<size_t>(channel)].Used = 1;
        record().m_sample_rates[0].resolution = resolution;
    }
};

TEST_F(AdcEnable_Test, AvalonRegistersByResolution)
{
    // The initializer_list members stay valid because aggregate initialization extends their
    // arrays to the lifetime of cases; a constructor in Case would leave them dangling.
    struct Case {
        uint32_t resolution;
        std::initializer_list<int> channels;
        uint32_t low;
        uint32_t high;
    };
    // Channel c owns bits 2c and 2c+1: 24 bits sets the lower one, 16 bits the upper one, 32 bits
    // both. Channels 0 and 3 therefore give bits 0 and 6 (0x41), bits 1 and 7 (0x82), or all four
    // (0xC3).
    const Case cases[] = {
        {24, {0, 3}, 0x41, 0},
        {32, {0, 3}, 0xC3, 0},
        {16, {0, 3}, 0x82, 0},
        {20, {0, 3}, 0, 0},     // no field for other resolutions
        {24, {}, 0, 0},         // nothing used: both registers cleared
        {32, {15}, 0xC0000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        used(c.channels, c.resolution);
        device.clearLog();
        EXPECT_EQ(UpdateAdcEnAvalonOneReg(0).updateAdcEn(), 0);
        EXPECT_EQ(writtenOffsets(), words {0x8C});
        EXPECT_EQ(writesTo(0x8C), words {c.low});
        device.clearLog();
        EXPECT_EQ(UpdateAdcEnAvalonTwoReg(0).updateAdcEn(), 0);
        EXPECT_EQ(writtenOffsets(), (words {0x8C, 0x90}));
        EXPECT_EQ(writesTo(0x90), words {c.high});
    }
    // Channel 16 has mask bit 32 and channel 31 bit 62, which become bits 0 and 30 of the high
    // word.
    table[0].ai = 32;
    used({16, 31}, 24);
    device.clearLog();
    EXPECT_EQ(UpdateAdcEnAvalonTwoReg(0).updateAdcEn(), 0);
    EXPECT_EQ(writesTo(0x90), words {0x40000001}) << "channels 16-31 in the high word";
}

TEST_F(AdcEnable_Test, RefusedWritesAnswerInternalErrorAndStop)
{
    used({0}, 24);
    device.failWrites(1, 0x8C);
    EXPECT_EQ(UpdateAdcEnAvalonOneReg(0).updateAdcEn(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(UpdateAdcEnAvalonTwoReg(0).updateAdcEn(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writesTo(0x90).empty()) << "0x90 untouched after a refused 0x8C";
    EXPECT_EQ(UpdateAdcEnCyclone3WithAi(0).updateAdcEn(), ERR_INTERNAL_ERROR);
}

TEST_F(AdcEnable_Test, CycloneKeepsTheUpperBitsAndPairsChannelsAt16Bits)
{
    struct Case {
        uint32_t resolution;
        std::initializer_list<int> channels;
        uint32_t written;
    };
    // At 16 bits two neighbouring channels share one bit: channel 0 gives bit 0 and channel 3 bit
    // 1, hence 0x03, where 24 bits gives bits 0 and 3, hence 0x09.
    const Case cases[] = {
        {24, {0, 3}, 0xABCDEF09},
        {16, {0, 3}, 0xABCDEF03},
        {16, {8, 9}, 0xABCDEF01}, // like channels 0 and 1
        {20, {2}, 0xABCDEF04},    // any other resolution still sets a bit per channel
        {24, {}, 0xABCDEF00},
        {24, {9}, 0xABCDEF00 | 0x200}, // above the low byte, on top of the kept bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        used(c.channels, c.resolution);
        // The preset low byte 0x55 must vanish from every expected word, while 0xABCDEF above it
        // is carried over from the read.
        device.preset(1, 0x8C, 0xABCDEF55);
        device.clearLog();
        EXPECT_EQ(UpdateAdcEnCyclone3WithAi(0).updateAdcEn(), 0);
        EXPECT_EQ(writesTo(0x8C), words {c.written});
    }
}

TEST_F(AdcEnable_Test, BoardWithoutRecordAnswersNotFoundWithoutAccess)
{
    // Even the updater that writes nothing looks for the board's record first, so it fails for
    // board 7 and answers 0 for board 0.
    const std::shared_ptr<IfUpdateAdcEn> updaters[] = {
        std::make_shared<UpdateAdcEnAvalonOneReg>(7), std::make_shared<UpdateAdcEnAvalonTwoReg>(7),
        std::make_shared<UpdateAdcEnCyclone3WithAi>(7), std::make_shared<UpdateAdcEnNoneUpdater>(7)};
    for (const auto& updater : updaters)
        EXPECT_EQ(updater->updateAdcEn(), ERR_BOARD_NOT_FOUND);
    EXPECT_TRUE(device.writes().empty());
    EXPECT_EQ(UpdateAdcEnNoneUpdater(0).updateAdcEn(), 0);
}

TEST(ParamUpdateAi_AdcEnableMask, TwoBitsPerUsedChannel)
{
    QorinDeviceRecord record;
    record.m_channel_counts.ai = 4;
    record.m_ai_channels[0].Used = 1;
    record.m_ai_channels[1].Used = 1;
    record.m_ai_channels[3].Used = 2; // only 1 counts as used
    const std::pair<uint32_t, uint64_t> cases[] = {{24, 0x5}, {32, 0xF}, {16, 0xA}, {20, 0}};
    for (const auto& [resolution, mask] : cases) {
        record.m_sample_rates[0].resolution = resolution;
        EXPECT_EQ(ComputeAdcEnableMask(record), mask) << resolution;
    }
    // Channel 31 fills bits 62 and 63, the top of the 64-bit mask, while channels 0, 1 and 3 keep
    // their rule from above and leave 0xF at the bottom.
    record.m_channel_counts.ai = 32;
    record.m_ai_channels[31].Used = 1;
    record.m_sample_rates[0].resolution = 32;
    EXPECT_EQ(ComputeAdcEnableMask(record), 0xC00000000000000FULL);
    record.m_channel_counts.ai = 0;
    EXPECT_EQ(ComputeAdcEnableMask(record), 0U);
}

} // namespace adc_enable_updaters_test
