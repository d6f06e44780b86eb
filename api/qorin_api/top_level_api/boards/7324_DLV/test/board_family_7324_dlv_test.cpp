/*
 * Checks the ID LED and the digital-input banks of the board family on a fake board that logs
 * register and I2C traffic. The LED tests supply the expander's port bytes and inspect the frame
 * sent back; the bank test edits the device record and compares register 0x40A0, the stored flags
 * and the reported configuration. One test reaches both classes through their registered names,
 * for which the fixture installs the family's plug-in.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/board_family_7324_dlv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/idled_update_7324_family.h"
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdatedi_7324_dv.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/top_level_api/idled/idled_update.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/update_di_factory.h"

#include <gtest/gtest.h>

#include <vector>

namespace family_7324_dlv_test {

using idled_board::IDLEDUpdate_7324_Family;
using paramupdatedi::UpdateDI_7324_dV;

class Family7324 : public ::testing::Test {
protected:
    qn_testing::RegisterBoard<qn_testing::FakeI2cBus> fx;
    qn_testing::ScopedBoardPlugins plugins {{boards_7324_dlv::boardFamily()}};
};

TEST_F(Family7324, LedStatesMapToTheLowActiveBits)
{
    // A state bit that is set pulls its line low: state 1 clears bit 22 and leaves 0x800000, state
    // 2 clears bit 23, state 3 clears both. State 0 leaves both high.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0xC00000}, {1, 0x800000}, {2, 0x400000}, {3, 0}};
    for (const auto& [state, bits] : cases)
        EXPECT_EQ(IDLEDUpdate_7324_Family::getRegisterValue(state), bits) << state;
    EXPECT_FALSE(IDLEDUpdate_7324_Family::getRegisterValue(4));
}

TEST_F(Family7324, LedWriteKeepsTheOtherOutputs)
{
    // In 0x480008 bits 22-23 read 01. State 1 turns them into 10, giving 0x880008, while bits 3
    // and 19 must come through unchanged.
    fx.registers.answerReads({0x08, 0x00, 0x48}); // ports 0, 1, 2: 0x480008
    EXPECT_EQ(IDLEDUpdate_7324_Family().UpdateIDLed(0, 1), 0);
    ASSERT_FALSE(fx.registers.frames().empty());
    // Address, command, then the ports with the lowest byte first. Command 0x84 is output port 0
    // (0x04) with the TCA6424's auto-increment bit, so one frame fills three ports.
    EXPECT_EQ(fx.registers.frames().back().bytes, (std::vector<uint8_t> {0x44, 0x84, 0x08, 0x00, 0x88}))
        << "0x880008 to the three output ports";
    EXPECT_EQ(fx.registers.frames().back().channel, 0x10000U);
}

TEST_F(Family7324, LedRefusesUnknownStatesAndFailedReadsWithoutWriting)
{
    for (const uint32_t state : {4U, 0xFFFFFFFFU})
        EXPECT_EQ(IDLEDUpdate_7324_Family().UpdateIDLed(0, state), ERR_IDLEDBOARD_COLOR_SUPPORTED);
    // The state is judged before any bus traffic, so an unknown one costs not even a read.
    EXPECT_EQ(fx.registers.byteCalls(), 0);
    fx.registers.failByteReads(true);
    const int result = IDLEDUpdate_7324_Family().UpdateIDLed(0, 2);
    EXPECT_NE(result, 0);
    // An output write is five bytes long: address, command and three ports. Shorter frames from
    // the attempted read are allowed.
    for (const auto& frame : fx.registers.frames())
        EXPECT_NE(frame.bytes.size(), 5U) << "no output write";
}

TEST_F(Family7324, RegisteredForTheLedServiceAndTheDiFactory)
{
    fx.selectKey("IdLedType", "idled_7324_dlv");
    fx.selectUpdater("DiUpdateType", "DiUpdate_7324_DLV");
    fx.registers.answerReads({0, 0, 0});
    EXPECT_EQ(UpdateIDLed(0, 3), 0);
    EXPECT_NE(dynamic_cast<UpdateDI_7324_dV*>(createUpdateDI(0).get()), nullptr);
}

TEST_F(Family7324, DiBanksFollowTheUsedChannels)
{
    struct Case {
        int count;
        std::vector<std::pair<int, uint8_t>> used;
        uint32_t value;
        BOARD_CHANNEL_CONFIG config;
    };
    // The count limits the search: with 0 channels, a used channel 3 turns nothing on. Channels 2
    // and 12 lie in different banks and give value 3 with configuration {2, 1}.
    const Case cases[] = {
        {16, {{3, 1}}, 1, {1, 1}},
        {16, {{2, 1}, {12, 1}}, 3, {2, 1}},
        {16, {}, 0, {0, 0}},
        {0, {{3, 1}}, 0, {0, 0}},
        {16, {{5, 2}}, 0, {0, 0}}, // Used 2 is not in use
    };
    for (const Case& c : cases) {
        fx.record().m_di_channels = {};
        // A flag left over from an earlier update; the cases without a channel in the upper bank
        // must clear it.
        fx.record().m_di_bus[1].enabled = 1;
        fx.record().m_channel_counts.dio = c.count;
        for (const auto& [channel, used] : c.used)
            fx.record().m_di_channels[static_cast<size_t>(channel)].used = used;
        fx.registers.clearLog();
        UpdateDI_7324_dV updater;
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(fx.registers.writesTo(1, 0x40A0), std::vector<uint32_t> {c.value});
        EXPECT_EQ(fx.record().m_di_bus[0].enabled, c.value & 1);
        EXPECT_EQ(fx.record().m_di_bus[1].enabled, c.value >> 1);
        EXPECT_EQ(updater.getChannelConfig(0), c.config);
    }
    fx.registers.failWrites(1, 0x40A0);
    EXPECT_EQ(UpdateDI_7324_dV().updateHardware(0), ERR_INTERNAL_ERROR) << "a refused write is answered";
}

} // namespace family_7324_dlv_test
