/*
 * Drives the high-speed multi-input updater against a simulated front-end bus and checks the chip
 * contents, the register values and the order of the writes that result. A test changes a channel
 * record, calls the updater and reads the outcome from the bus log and the chip models. The bus
 * log, the recorded pauses and the updater's memory of the low current range carry over from one
 * update to the next within a test. Expected DAC codes follow from the test calibration: volts
 * times 2000, milliamperes times 500 in the normal range and times 2000 in the low one.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"

#include "hsmulti_calibration.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/front_end_updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace hsmulti_updater_test {

using hsmulti_test::kIndicatorWord;
using paramupdateai::ChannelUpdateAI_HighSpeed_Multi;
using qn_testing::FrontEndI2cBus;

constexpr uint32_t kVoltage = 1;
constexpr uint32_t kBridge = 5;
constexpr uint32_t kCan = 12;

// Sets up a calibrated board whose channels all start at 5 V, so a test states just the setting it
// is about. The board is declared before the updater and is therefore in place when the updater is
// constructed for board 0.
class HsMultiUpdater : public ::testing::Test {
protected:
    explicit HsMultiUpdater(int channels = 8) : board(channels)
    {
        // The range that a successful lookup returns; its ID 2 is what a test later finds in the
        // channel record.
        cal->hwRange = {2, 1.0F};
        board.installBackend(&BackendFactories::calAccess, [this](int) { return cal; });
        board.calibrate(hsmulti_test::baseCal(), hsmulti_test::kCalMethod);
        for (int c = 0; c < channels; ++c)
            hsmulti_test::setExcitation(channel(c), 5.0F, hsmulti_test::kVolt);
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    // Finds the chips through the same channel map as the board layout, so tests can use logical
    // channel numbers. With eight channels, channel 5 is port 2 behind clock word 0x80000; with
    // four, channel 3 is port 3 of the base board.
    FrontEndI2cBus::ChipGroup& chips(int c)
    {
        ChannelI2CLocation at;
        kHighSpeedMultiChannelMap.locateChannelI2C(static_cast<int>(updater.layoutOf(0)), c, at);
        return board.bus.group(at.channelClockWord, at.muxChannel);
    }
    // A channel c owns the two bits from position 2c, hence the shift by 2 for channel 1 and by 10
    // for channel 5.
    uint32_t indicators() { return board.bus.boardExpander(kIndicatorWord).output; }
    // Counts the pauses of exactly 10 ms since the board was set up. Clearing the bus log does not
    // reset the count, so a test compares it with the running total.
    long tenMsPauses() const
    {
        const std::vector<uint32_t> sleeps = board.sleeps.sleeps();
        return std::count(sleeps.begin(), sleeps.end(), 10u);
    }
    // The transfers of the channel's chips (and the indicator expander), as text.
    std::vector<std::string> chipWrites() const
    {
        std::vector<std::string> texts;
        // Reads and single-byte writes are left out, which keeps the transfers that carry data
        // after the first byte and lets the tests compare their order.
        for (const auto& t : board.bus.transfers())
            if (!t.read && (t.port >= 0 || t.address == FrontEndI2cBus::kBoardExpander) && t.bytes.size() > 1)
                texts.push_back(t.text());
        return texts;
    }
    // A prefix that is not found gives texts.size(), one past the last index. An order check with
    // EXPECT_LT therefore fails when its left-hand write is absent, and an index must be checked
    // before it is used to read an element.
    static size_t indexOf(const std::vector<std::string>& texts, const std::string& prefix)
    {
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(prefix); });
        return static_cast<size_t>(found - texts.begin());
    }

    qn_testing::FrontEndUpdaterBoard board;
    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
    ChannelUpdateAI_HighSpeed_Multi updater {0};
};

// The same set-up with four channels, where the port number equals the channel number instead of
// alternating between the base and the expansion board.
class HsMultiUpdaterFourChannels : public HsMultiUpdater {
protected:
    HsMultiUpdaterFourChannels() : HsMultiUpdater(4) {}
};

// The channel has to be located before the first transfer or register write, since an unplaced one
// must leave no trace on the bus.
TEST_F(HsMultiUpdater, UnplacedChannelsTouchNothing)
{
    for (const int c : {-1, 8, 31})
        EXPECT_EQ(updater.updateChannel(c), ERR_AI_CHANNEL_NOT_VALID) << c;
    EXPECT_TRUE(board.bus.transfers().empty());
    EXPECT_TRUE(board.bus.writes().empty());
}

TEST_F(HsMultiUpdaterFourChannels, ChannelFourIsNotOnTheBaseBoard)
{
    EXPECT_EQ(updater.updateChannel(4), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(board.bus.transfers().empty());
    // The last placed channel still works: the 5 V from the set-up times 2000 gives 10000.
    EXPECT_EQ(updater.updateChannel(3), 0);
    EXPECT_EQ(chips(3).ad5667[0], 10000) << "5 V on the base board's port 3";
}

// A 10 V excitation on channel 1 (expansion board, hardware channel 4): the voltage DAC at
// 10 V, the current DAC at the 65 mA ceiling, PWM 21 in byte 0 of register 240, and the
// channel's indicators held at 0 during the update.
TEST_F(HsMultiUpdater, VoltageExcitationWithItsCurrentCeiling)
{
    hsmulti_test::setExcitation(channel(1), 10.0F, hsmulti_test::kVolt);
    // Four different bytes, so that a write that disturbed a neighbour's PWM code would show. Only
    // DD may change, to 0x15 = 21.
    board.bus.preset(1, 240, 0xAABBCCDD);
    EXPECT_EQ(updater.updateChannel(1), 0);
    EXPECT_EQ(chips(1).ad5667[0], 20000) << "10 V";
    EXPECT_EQ(chips(1).ad5667[1], 32500) << "650 mW / 10 V = 65 mA";
    EXPECT_EQ(board.bus.value(1, 240), 0xAABBCC15u) << "code 21 in byte 0";
    EXPECT_EQ((indicators() >> 2) & 3, 2u) << "lower bit 0, upper bit 1 after the update";
    EXPECT_FALSE(std::bitset<24>(chips(1).tca6424)[23]) << "not the low current range";

    const std::vector<std::string> writes = chipWrites();
    // Two are needed because the first and the last write are checked as separate writes to the
    // indicator expander, which enclose the chip writes.
    ASSERT_GE(writes.size(), 2u);
    EXPECT_TRUE(writes.front().starts_with("@4000000 46 w 84")) << writes.front();
    EXPECT_TRUE(writes.front().ends_with("00 00 FF")) << "both bits 0 first";
    EXPECT_LT(indexOf(writes, "@80000:0 C0 w"), indexOf(writes, "@80000:0 44 w")) << "the shunt DAC first";
    EXPECT_LT(indexOf(writes, "@80000:0 44 w"), indexOf(writes, "@80000:0 1E w")) << "the AD5667 after the image";
    ASSERT_LT(indexOf(writes, "@80000:0 1E w"), writes.size());
    // The data bytes are the two codes from above: 0x4E20 = 20000 for the voltage and 0x7EF4 =
    // 32500 for the current.
    EXPECT_EQ(writes[indexOf(writes, "@80000:0 1E w")], "@80000:0 1E w 00 4E 20 11 7E F4")
        << "the AD5667's \"write input register A\" (0x00), then \"write B, update all\" (0x11)";
    EXPECT_TRUE(writes.back().starts_with("@4000000 46 w 84"));
}

// A PWM code above 37 is reached in two writes, 37 and then the final code, with one 10 ms pause.
// The code is shifted by 8 because hardware channel 1 owns byte 1 of register 236.
TEST_F(HsMultiUpdater, TwentyFourVoltsReachPwmFortyThroughThirtySeven)
{
    hsmulti_test::setExcitation(channel(2), 24.0F, hsmulti_test::kVolt);
    EXPECT_EQ(updater.updateChannel(2), 0);
    EXPECT_EQ(board.bus.writesTo(1, 236), (std::vector<uint32_t> {37u << 8, 40u << 8})) << "hardware channel 1";
    EXPECT_EQ(tenMsPauses(), 1);
    EXPECT_EQ(chips(2).ad5667[0], 48000);
    // 1000 / 24 = 41.67 mA, times 500 gives 20833. The power allowed here is 1000 mW, against 650
    // mW at 10 V.
    EXPECT_EQ(chips(2).ad5667[1], 20833) << "1000 mW / 24 V";

    // Drops the two writes of the first update so that the comparison below sees the second update
    // alone.
    board.bus.clearLog();
    hsmulti_test::setExcitation(channel(2), 15.0F, hsmulti_test::kVolt);
    EXPECT_EQ(updater.updateChannel(2), 0);
    EXPECT_EQ(board.bus.writesTo(1, 236), (std::vector<uint32_t> {27u << 8})) << "37 or less: written once";
    EXPECT_EQ(tenMsPauses(), 1) << "no further pause";
}

// A CAN channel drives 24 V under a 20 mA ceiling, which lies in the low current range; the
// next update that leaves the range writes the DAC before the expanders switch it over.
TEST_F(HsMultiUpdater, LeavingTheLowCurrentRangeWritesTheDacFirst)
{
    // The mode overrides the 5 V of the set-up: the voltage DAC ends at 24 V times 2000 = 48000.
    channel(5).Mode = kCan;
    EXPECT_EQ(updater.updateChannel(5), 0);
    EXPECT_EQ(chips(5).ad5667[0], 48000);
    // 20 mA times 2000. The normal range would give 20 times 500 = 10000, so the code also proves
    // which calibration was used.
    EXPECT_EQ(chips(5).ad5667[1], 40000) << "20 mA in the low range's calibration";
    EXPECT_TRUE(std::bitset<24>(chips(5).tca6424)[23]);
    EXPECT_TRUE(std::bitset<8>(chips(5).tca6408[1])[6]) << "the CAN path";
    EXPECT_EQ((indicators() >> 10) & 3, 0u) << "a CAN channel ends with both bits 0";
    EXPECT_TRUE(updater.wasLowCurrent());

    board.bus.clearTransfers();
    channel(5).Mode = kVoltage;
    hsmulti_test::setExcitation(channel(5), 10.0F, hsmulti_test::kVolt);
    EXPECT_EQ(updater.updateChannel(5), 0);
    const std::vector<std::string> writes = chipWrites();
    // The order matters because a code means different currents in the two ranges: the 40000 left
    // from the low range is 20 mA there but 80 mA in the normal one. Writing the new 32500 first
    // keeps the old code from taking effect after the switch.
    EXPECT_LT(indexOf(writes, "@80000:2 1E w"), indexOf(writes, "@80000:2 42 w"));
    EXPECT_LT(indexOf(writes, "@80000:2 1E w"), indexOf(writes, "@80000:2 44 w"));
    // The early write replaces the usual one after the expander image, so the DAC is not written a
    // second time.
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [](const std::string& t) { return t.starts_with("@80000:2 1E"); }),
              1);
    EXPECT_FALSE(std::bitset<24>(chips(5).tca6424)[23]);
    EXPECT_FALSE(updater.wasLowCurrent());
}

TEST_F(HsMultiUpdater, AFailedRangeLookupSkipsTheSecondAndClearsBoth)
{
    cal->hwRangeResult = ERR_INTERNAL_ERROR;
    // Stale values, so that the ID of -1 below proves the node was cleared and not just left at
    // its default.
    channel(0).HWRangeNode0 = {3, 3.0F};
    EXPECT_EQ(updater.updateChannel(0), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(cal->rangeQueries.size(), 1u);
    EXPECT_EQ(channel(0).HWRangeNode0.ID, -1);
    EXPECT_EQ(channel(0).HWRangeNode1.ID, -1);

    cal->hwRangeResult = 0;
    cal->rangeQueries.clear();
    channel(0).hpfilter_val = 0.16F; // AC: the smallest range left out
    EXPECT_EQ(updater.updateChannel(0), 0);
    EXPECT_EQ(cal->rangeQueries.size(), 2u);
    // The second lookup is the one that gets the exclusion list, as back() reads the latest query.
    EXPECT_EQ(cal->excludedRanges.back(), (std::vector<float> {0.1F}));
    EXPECT_EQ(channel(0).HWRangeNode1.ID, 2);
}

TEST_F(HsMultiUpdater, ADisabledChannelIsWrittenNotInUse)
{
    channel(6).Used = 0;
    // All bits start at 1, so those expected to be 0 must have been cleared by the update.
    chips(6).tca6424 = 0xFFFFFF;
    EXPECT_EQ(updater.updateChannel(6), 0);
    const std::bitset<24> image(chips(6).tca6424);
    EXPECT_FALSE(image[2]);
    EXPECT_TRUE(image[7]);
    EXPECT_FALSE(image[6] || image[12] || image[13] || image[14]);
    EXPECT_FALSE(image[17]);
}

// A PWM code is one byte of a shared register, changed by read, modify and write. Hardware
// channels 0 to 3 are in 236 and 4 to 7 in 240.
TEST_F(HsMultiUpdater, PwmRegisterFaults)
{
    const LocationInfo expansion {Expansion, 7};
    board.bus.preset(1, 240, 0x11223344);
    EXPECT_EQ(ChannelUpdateAI_HighSpeed_Multi::setPwm(0, expansion, 9), 0);
    EXPECT_EQ(board.bus.value(1, 240), 0x09223344u) << "byte 3 of hardware channel 7";

    // Without the old value the other three channels' codes would be lost, so a failed read has to
    // end the operation before the write. It also has a result of its own, unlike the failed write
    // below.
    board.bus.failReads(1, 240);
    board.bus.clearLog();
    EXPECT_EQ(ChannelUpdateAI_HighSpeed_Multi::setPwm(0, expansion, 5), ERR_GET_VALUE);
    EXPECT_TRUE(board.bus.writesTo(1, 240).empty()) << "a failed read writes nothing";

    board.bus.failWrites(1, 236);
    EXPECT_EQ(ChannelUpdateAI_HighSpeed_Multi::setPwm(0, {Base, 0}, 5), ERR_INTERNAL_ERROR);

    // A negative excitation gives a negative code, which would reach the byte near full scale.
    board.bus.allowWrites(1, 236);
    // Starts the byte at 0xFF so that the final 0 can come only from a write that limits the
    // negative code to 0.
    board.bus.preset(1, 236, 0xFFFFFFFF);
    hsmulti_test::setExcitation(channel(0), -10.0F, hsmulti_test::kVolt);
    updater.updateChannel(0);
    EXPECT_EQ(board.bus.value(1, 236) & 0xFF, 0u);
}

// The register content counts only when feature bit 0x200 is set. With 0x400 alone the defaults 4
// and 1 remain, and -1 means no features although its bits are all ones.
TEST_F(HsMultiUpdater, HardwareInformationOnlyWithTheFeatureBit)
{
    board.bus.preset(1, 0x248, 0x02070106);
    board.record().m_feature_bits = 0x400;
    EXPECT_EQ(updater.initHardwareInfo(), 0);
    EXPECT_EQ(updater.hardwareInfoNibble(0), 4u);
    EXPECT_EQ(updater.hardwareInfoNibble(1), 1u);
    board.record().m_feature_bits = -1;
    updater.initHardwareInfo();
    EXPECT_EQ(updater.hardwareInfoNibble(0), 4u) << "none reported";

    // Each input board takes 16 bits of 0x02070106: the low half 0x0106 gives nibble 6 and byte 1,
    // the high half 0x0207 gives nibble 7 and byte 2.
    board.record().m_feature_bits = 0x600;
    updater.initHardwareInfo();
    EXPECT_EQ(updater.hardwareInfoNibble(0), 6u);
    EXPECT_EQ(updater.hardwareInfoByte(0), 1);
    EXPECT_EQ(updater.hardwareInfoNibble(1), 7u);
    EXPECT_EQ(updater.hardwareInfoByte(1), 2);
}

TEST_F(HsMultiUpdater, TheLowCurrentStateReadBack)
{
    ChannelI2CLocation location;
    kHighSpeedMultiChannelMap.locateChannelI2C(1, 3, location);
    chips(3).tca6424 = 1u << 23;
    EXPECT_EQ(updater.getCmodState(location), 1);
    // The two rest images differ in bit 23 alone, the low current range, so the relays can rest
    // without changing the range.
    EXPECT_EQ(updater.relayRestImage(location, true).to_ulong(), 0xF00040u);
    EXPECT_EQ(updater.relayRestImage(location, false).to_ulong(), 0x700040u);
    EXPECT_EQ(updater.initCmod(location), 0);
    EXPECT_TRUE(updater.wasLowCurrent());

    // Refuses the expander's read. The state was low just before, so the false below shows that
    // the remembered value is replaced and not kept.
    board.bus.refuse(0x44, location.channelClockWord, 1, true);
    EXPECT_EQ(updater.getCmodState(location), 0);
    EXPECT_EQ(updater.initCmod(location), ERR_SET_VALUE);
    EXPECT_FALSE(updater.wasLowCurrent()) << "a failed read counts as not low";
}

// The board's one internal-source selection is channel 0's: the end of a pass sets it from
// every channel's settings.
TEST_F(HsMultiUpdater, TheEndOfAPassUpdatesChannelZerosSelection)
{
    // 0x8F has bit 5 clear. Channel 3's setting must raise it in channel 0's chip, giving 0x8F +
    // 0x20 = 0xAF.
    chips(0).tca6408[1] = 0x8F;
    channel(3).InputType = 1; // CalSource
    EXPECT_EQ(updater.finalizeUpdate(), 0);
    EXPECT_EQ(chips(0).tca6408[1], 0xAF) << "bit 5 set, bits 0-3 and 7 kept";
}

} // namespace hsmulti_updater_test
