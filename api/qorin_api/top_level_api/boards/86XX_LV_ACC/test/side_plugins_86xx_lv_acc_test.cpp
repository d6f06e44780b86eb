// The C-trim, the initialisation sequence, the DI updater, the calibration access and the
// TEDS preparation of the 86XX LV ACC board.

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_family_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_init_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/cal_access_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdatedi_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/tedshw_access_86xx_lv_acc.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/test/lv_acc_86xx_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace side_plugins_86xx_lv_acc_test {

using paramupdateai::ChannelUpdateAI_86XX_LV_ACC;
using Texts = std::vector<std::string>;

// The updater is called directly, without the initialisation sequence. The board fake supplies the
// calibrated trim texts and keeps the expander image of each channel for the checks.
class CTrim86xx : public ::testing::Test {
protected:
    lv_acc_86xx_test::LvAcc86xxBoard board;
    const ChannelUpdateAI_86XX_LV_ACC updater {0};
};

TEST_F(CTrim86xx, TrimTextsIntoPinsEightToEleven)
{
    // The trim fills four bits. "12" goes in as it is, "20" is limited to 15 and "-3" to 0, both
    // with the result -124011, and "abc" gives 0 with ERR_INVALID_VALUE. The pins are written in
    // these cases too, whatever the result.
    const struct {
        const char* text;
        uint32_t pins;
        int result;
    } cases[] = {{"12", 12, 0}, {"20", 15, -124011}, {"-3", 0, -124011}, {"abc", 0, ERR_INVALID_VALUE}, {"", 7, 0}};
    for (const auto& c : cases) {
        board.calibrateTrims({{2, c.text}});
        // Bits 8-11 start as F and the rest as 0x020008. Trim 12 must turn this into 0x020C08,
        // which shows that the old nibble is replaced and not merged, and that the bits around it
        // stay.
        board.chips(2).tca6424 = 0x020F08;
        EXPECT_EQ(updater.updateCTrimm(2), c.result) << c.text;
        EXPECT_EQ(board.image(2), 0x020008u | c.pins << 8) << c.text;
    }
    // Channel 3 has no calibrated trim, and its nibble starts at 0, so the 7 found afterwards can
    // only come from the update.
    board.chips(3).tca6424 = 0x020008;
    EXPECT_EQ(updater.updateCTrimm(3), 0);
    EXPECT_EQ(board.image(3), 0x020708u) << "no node: 7";
}

TEST_F(CTrim86xx, AllChannelsOrNone)
{
    // Only channel 5 gets a trim. Its 3 lands as 3 << 8 = 0x300, while a channel without one, such
    // as 0, gets the default 7 as 0x700.
    board.calibrateTrims({{5, "3"}});
    EXPECT_EQ(updater.updateCTrimm(100000), 0);
    size_t writes = 0;
    // Counts the write transfers to the expander's address. Channel number 100000 addresses the
    // whole board, so one write for each of the six channels is expected.
    for (const auto& t : board.bus.transfers())
        writes += t.address == 0x44 && !t.read ? 1 : 0;
    EXPECT_EQ(writes, 6u);
    EXPECT_EQ(board.image(5), 0x300u) << "channel 5 through 0xE2 port 1";
    EXPECT_EQ(board.image(0), 0x700u);

    // The log is emptied so that the check below sees only the call for channel 9. A channel the
    // board does not have is no error: the result is 0 and the bus stays idle.
    board.bus.clearTransfers();
    EXPECT_EQ(updater.updateCTrimm(9), 0);
    EXPECT_TRUE(board.bus.transfers().empty());
}

class Init86xx : public ::testing::Test {
protected:
    Init86xx()
    {
        // This runs after both members are built, so the board family is already registered when
        // the analog updater is installed.
        board.installUpdater<ChannelUpdateAI_86XX_LV_ACC>();
    }
    // Each TCA6424 write of the sequence: "<port> <register> <value>".
    Texts expanderWrites() const
    {
        Texts writes;
        // Keeps only complete three-byte port writes: a register byte followed by the data, low
        // byte first. The top bit of the register byte is masked off, so 0x84 and 0x04 both read
        // as register 4. The data bytes 08 00 02 on port 0 become "0 4 131080", which is 0x020008.
        for (const auto& t : board.bus.transfers())
            if (t.address == 0x44 && !t.read && t.bytes.size() == 4)
                writes.push_back(std::to_string(t.port) + " " + std::to_string(t.bytes[0] & 0x7F) + " " +
                                 std::to_string(t.bytes[1] | t.bytes[2] << 8 | t.bytes[3] << 16));
        return writes;
    }

    lv_acc_86xx_test::LvAcc86xxBoard board;
    const qn_testing::ScopedBoardPlugins plugins {{boards_86xx_lv_acc::boardFamily()}};
};

TEST_F(Init86xx, TwoPassesThenTheTrimAndThePulse)
{
    board.calibrateTrims({{0, "12"}});
    EXPECT_EQ(boards_86xx_lv_acc::init_Qorin3_86xx_LV_ACC(0), 0);
    const Texts writes = expanderWrites();
    // Pass 1 writes two registers per channel, 12 and then 4. Pass 2 repeats both and adds the
    // trim as a third write, so it starts at index 12.
    ASSERT_EQ(writes.size(), 6u * 2 + 6u * 3);
    EXPECT_EQ(Texts(writes.begin(), writes.begin() + 2), (Texts {"0 12 0", "0 4 3"}));
    EXPECT_EQ(Texts(writes.begin() + 12, writes.begin() + 15), (Texts {"0 12 0", "0 4 131080", "0 4 134152"}))
        << "pass 2: outputs, 0x020008, then the trim 12 into 0x020C08";
    // Channel 5 is the last one handled and has no calibrated trim, so its image ends with the
    // default 7 in bits 8-11.
    EXPECT_EQ(writes.back(), "5 4 " + std::to_string(0x020708));
    EXPECT_EQ(board.bus.value(1, 320), 0x100000u) << "the clock path's reset";
    // Two writes that leave bit 0 cleared mean that the bit was raised and then dropped. The final
    // value alone would not show that a pulse took place.
    EXPECT_EQ(board.bus.writesTo(1, 8).size(), 2u) << "the \"10\" pulse";
    EXPECT_EQ(board.bus.value(1, 8) & 1u, 0u);
    // Both multiplexers must end with no port selected, so that no channel stays connected to the
    // bus.
    EXPECT_EQ(board.bus.muxControl(0x40000), 0);
    EXPECT_EQ(board.bus.muxControl(0x40000, 0xE2), 0);
}

TEST_F(Init86xx, AFailedSelectIsFoldedAndTheOthersGoOn)
{
    // The multiplexer at 0xE2 leads to channels 4 and 5. Refusing it must cost only these two: the
    // four others still get all five writes, and the select error is what the sequence returns.
    board.bus.refuse(0xE2);
    EXPECT_EQ(boards_86xx_lv_acc::init_Qorin3_86xx_LV_ACC(0), RESULT_MUX_SELECT_FAILED);
    EXPECT_EQ(expanderWrites().size(), 4u * 2 + 4u * 3) << "channels 0-3 in both passes";
}

TEST_F(Init86xx, AnotherAnalogUpdaterOnlyResetsTheClockPath)
{
    // Replaces the backends the fixture installed. The log is cleared afterwards so that only the
    // sequence itself is checked: one write to the clock path's register, no expander traffic and
    // no pulse.
    board.installBackends({});
    board.bus.clearLog();
    EXPECT_EQ(boards_86xx_lv_acc::init_Qorin3_86xx_LV_ACC(0), 0);
    EXPECT_TRUE(board.bus.transfers().empty());
    EXPECT_EQ(board.bus.writesTo(1, 320).size(), 1u);
    EXPECT_TRUE(board.bus.writesTo(1, 8).empty());
}

class Di86xx : public ::testing::Test {
protected:
    Di86xx() { board.record().m_channel_counts.dio = 18; }
    void states(const std::vector<uint8_t>& used)
    {
        // Walks the whole channel table, not just the counted channels. Entries beyond the given
        // list become 0, so no state of an earlier step is left over.
        for (size_t i = 0; i < board.record().m_di_channels.size(); ++i)
            board.record().m_di_channels[i].used = i < used.size() ? used[i] : 0;
    }
    lv_acc_86xx_test::LvAcc86xxBoard board;
    paramupdatedi::UpdateDI_86xx_LV_ACC di;
};

TEST_F(Di86xx, BusEnableAndChannelConfiguration)
{
    // Two channels in state 1, here 3 and 14, are enough to write 7 to the enable register, and
    // they give the configuration {2, 1}.
    std::vector<uint8_t> used(18, 0);
    used[3] = 1;
    used[14] = 1;
    states(used);
    EXPECT_EQ(di.updateHardware(0), 0);
    EXPECT_EQ(board.bus.value(1, 0x40A0), 7u);
    EXPECT_EQ(board.record().m_di_bus[0].enabled, 1);
    EXPECT_EQ(di.getChannelConfig(0), (BOARD_CHANNEL_CONFIG {2, 1}));

    board.record().m_channel_counts.dio = 3;
    states({0, 0, 2});
    EXPECT_EQ(di.updateHardware(0), 0);
    EXPECT_EQ(board.bus.value(1, 0x40A0), 7u) << "any state but 0 switches the bus on";
    EXPECT_EQ(di.getChannelConfig(0), (BOARD_CHANNEL_CONFIG {0, 0})) << "only state 1 counts";

    // Channel 2 still has state 2 from the step before, but with a count of 0 it must be ignored.
    // The second bus flag is set by hand to show that the update clears it.
    board.record().m_channel_counts.dio = 0;
    board.record().m_di_bus[1].enabled = 1;
    EXPECT_EQ(di.updateHardware(0), 0);
    EXPECT_EQ(board.bus.value(1, 0x40A0), 0u);
    EXPECT_EQ(board.record().m_di_bus[0].enabled, 0);
    EXPECT_EQ(board.record().m_di_bus[1].enabled, 0);

    board.bus.failWrites(1, 0x40A0);
    EXPECT_EQ(di.updateHardware(0), ERR_INTERNAL_ERROR) << "an unconfirmed write is no success";
}

TEST(CalAccess86xx, RegisterChannelIsTheChannel)
{
    cal::CalAccess_86xx_LV_ACC access;
    for (const int c : {0, 5, 17}) {
        // Starts at -1, which is no channel, so a call that returned 0 without storing a result
        // would fail the test.
        int mapped = -1;
        EXPECT_EQ(access.getRegisterChannel(0, c, &mapped), 0);
        EXPECT_EQ(mapped, c);
    }
}

class Teds86xx : public ::testing::Test {
protected:
    Teds86xx()
    {
        board.installUpdater<ChannelUpdateAI_86XX_LV_ACC>();
    }
    lv_acc_86xx_test::LvAcc86xxBoard board;
    teds::TEDSHWAccess_86xx_LV_ACC access;
};

TEST_F(Teds86xx, VoltageChannelOnlyRoutesItsBridge)
{
    // Channel 4 sits on port 0 of the multiplexer at 0xE2, hence the control value 0x01. Its input
    // type is not switched, so the saved type stays at -1, nothing has to settle and restoring
    // only releases the port.
    EXPECT_EQ(access.getI2CChannel(0, 4), 0x40000u);
    EXPECT_EQ(access.prepareHardware(0, 4), 0);
    EXPECT_EQ(board.bus.muxControl(0x40000, 0xE2), 0x01);
    EXPECT_EQ(access.savedType(), -1);
    EXPECT_EQ(access.restoreHardware(0, 4), 0);
    EXPECT_EQ(board.bus.muxControl(0x40000, 0xE2), 0);
    EXPECT_TRUE(board.sleeps.sleeps().empty());
}

TEST_F(Teds86xx, IepeChannelSwitchesToItsScanInput)
{
    board.channel(1).Mode = 4;
    board.channel(1).InputType = 39; // IEPECurrent
    board.channel(1).Excitation = 4.0F;
    board.channel(1).ExcitationUnit = 0x21003; // mA
    EXPECT_EQ(access.prepareHardware(0, 1), 0);
    // 4 mA corresponds to the DAC code 1600, which must still be set after the switch from input
    // type 39 to 40.
    EXPECT_EQ(board.chips(1).mcp4725, 1600) << "the scan input keeps the current on";
    EXPECT_EQ(board.channel(1).InputType, 40u);
    EXPECT_TRUE(access.preparedIEPE());
    // The mask picks bits 0, 2, 3, 14, 15 and 21, of which only bit 21 may be set. The trim in
    // bits 8-11 lies outside the mask and does not affect the check.
    EXPECT_EQ(board.image(1) & 0x20C00Du, 0x200000u) << "the scan configuration";
    const std::vector<uint32_t> sleeps = board.sleeps.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 20u), 1) << "the scan input settles";
    // The port of channel 1 stays selected (1 << 1) after the preparation, so that the sensor can
    // be reached until the restore.
    EXPECT_EQ(board.bus.muxControl(0x40000), 0x02);

    // The update's error is passed on, but the restore is still carried out: the old input type is
    // back, the IEPE flag is cleared and the multiplexer is released.
    EXPECT_EQ(access.restoreHardware(0, 1), ERR_INTERNAL_ERROR) << "IEPECurrent is not an excitation path";
    EXPECT_EQ(board.channel(1).InputType, 39u);
    EXPECT_FALSE(access.preparedIEPE());
    EXPECT_EQ(board.bus.muxControl(0x40000), 0) << "released by the channel update";
}

TEST_F(Teds86xx, ChannelsWithoutARouteAreRefused)
{
    // The channels with a route are 0 to 5. For channel 6 both calls must refuse before any bus
    // traffic, and the I2C channel 0 stands for no route.
    EXPECT_EQ(access.prepareHardware(0, 6), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(access.restoreHardware(0, 6), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(access.getI2CChannel(0, 6), 0u);
    EXPECT_TRUE(board.bus.transfers().empty());
}

TEST(BoardFamily86xx, RegistersEveryStrategy)
{
    const board_plugins::BoardFamily family = boards_86xx_lv_acc::boardFamily();
    // at() throws on an empty list, so a missing registration fails the test instead of reading
    // past the end.
    EXPECT_EQ(family.channelUpdaters.at(0).key, "AiUpdate_86xx_LV_ACC");
    EXPECT_EQ(family.calAccesses.at(0).key, "Cal_86XX_LV_ACC");
    EXPECT_EQ(family.diUpdaters.at(0).key, "DiUpdate_86xx_LV_ACC");
    EXPECT_EQ(family.tedsAccesses.at(0).key, "Teds_86XX_LV_ACC");
    EXPECT_EQ(family.cntUpdaters.at(0).key, "CntUpdate_86XX_LV_ACC");
    EXPECT_EQ(family.initSequences.at(0).name, "init_Qorin3_86xx_LV_ACC");
    EXPECT_EQ(family.trimRoutines.at(0).name, "ChannelUpdateAI_86XX_LV_ACC::updateCTrimm");
}

} // namespace side_plugins_86xx_lv_acc_test
