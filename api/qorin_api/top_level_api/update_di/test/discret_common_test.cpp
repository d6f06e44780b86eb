/*
 * Runs DiscretCommon against simulated registers and compares the words it leaves and the writes
 * it makes. Board 0 starts with eight lines, the first four outputs and the rest inputs, so one
 * request can meet both kinds. Read and write failures are injected per register to show what is
 * still written. The last test checks which object the factory returns for a board type.
 */
#include "qorin_api/top_level_api/update_di/discret_common.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace discret_common_test {

class DiscretCommonTest : public ::testing::Test {
protected:
    DiscretCommonTest()
    {
        fx.record().m_channel_counts.dio = 8;
        for (int i = 0; i < 8; ++i)
            fx.record().m_di_channels[static_cast<size_t>(i)].Direction = i < 4 ? 2 : 1;
    }
    uint32_t low() const { return fx.registers.value(1, 0x40AC); }
    qn_testing::RegisterBoard<> fx;
    discret::DiscretCommon outputs {0};
};

TEST_F(DiscretCommonTest, SetAllSwitchesTheOutputLinesAndTogglesTheHandshake)
{
    fx.registers.preset(1, 0x40B0, 0x10);
    EXPECT_EQ(outputs.set(100000), 0);
    EXPECT_EQ(low(), 0xFU);
    EXPECT_EQ(fx.registers.value(1, 0x40B0), 0x11U);
    EXPECT_EQ(outputs.set(100000), 0);
    EXPECT_EQ(fx.registers.value(1, 0x40B0), 0x10U);
}

TEST_F(DiscretCommonTest, InputsAreRefusedUnlessForcedOff)
{
    fx.registers.preset(1, 0x40AC, 1U << 5);
    EXPECT_EQ(outputs.set(5), ERROR_DI_DIRECTION_NOT_VALID);
    EXPECT_EQ(low(), 1U << 5) << "the word is still written back";
    EXPECT_EQ(outputs.clear(5, false), ERROR_DI_DIRECTION_NOT_VALID);
    EXPECT_EQ(low(), 1U << 5);
    EXPECT_EQ(outputs.clear(5, true), 0);
    EXPECT_EQ(low(), 0U);
    EXPECT_EQ(outputs.set(2), 0);
    EXPECT_EQ(low(), 1U << 2);
    EXPECT_EQ(outputs.set(9), 0) << "a channel past the count changes nothing";
}

TEST_F(DiscretCommonTest, ClearWritesTheHighWordOnlyAboveThirtyTwoChannels)
{
    EXPECT_EQ(outputs.clear(100000, true), 0);
    EXPECT_TRUE(fx.registers.writesTo(1, 0x40B0).empty());
    fx.record().m_channel_counts.dio = 40;
    fx.record().m_di_channels[35].Direction = 3;
    fx.registers.preset(1, 0x40B0, 0xFF);
    EXPECT_EQ(outputs.clear(35, false), 0);
    EXPECT_EQ(fx.registers.value(1, 0x40B0), 0xF7U);
}

TEST_F(DiscretCommonTest, FailedReadWritesNothing)
{
    // Only the high word fails to read, yet the low word must stay unwritten too.
    fx.registers.failReads(1, 0x40B0);
    EXPECT_EQ(outputs.set(0), ERR_GET_VALUE);
    EXPECT_EQ(outputs.clear(0, true), ERR_GET_VALUE);
    EXPECT_TRUE(fx.registers.writes().empty());
}

TEST_F(DiscretCommonTest, FailedWriteIsReportedAndTheOtherWordStillWritten)
{
    fx.registers.failWrites(1, 0x40AC);
    EXPECT_EQ(outputs.set(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(fx.registers.writesTo(1, 0x40B0).size(), 1U);
}

TEST_F(DiscretCommonTest, GroupsWriteWholeWords)
{
    EXPECT_EQ(outputs.setGroup(0, -1), 0);
    EXPECT_EQ(low(), 0xFFFFFFFFU);
    EXPECT_EQ(outputs.setGroup(1, 0x1234), 0);
    EXPECT_EQ(fx.registers.value(1, 0x40B0), 0x1234U);
    // Drops the earlier writes, so an empty log proves that group 2 wrote nothing.
    fx.registers.clearLog();
    EXPECT_EQ(outputs.setGroup(2, 5), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(fx.registers.writes().empty());
    fx.registers.failWrites(1, 0x40AC);
    EXPECT_EQ(outputs.setGroup(0, 1), ERR_INTERNAL_ERROR);
}

TEST_F(DiscretCommonTest, FactoryChoosesByBoardType)
{
    EXPECT_NE(dynamic_cast<discret::DiscretCommon*>(createDiscretAccess(0).get()), nullptr);
    for (const QorinBoardType type : {TAT_47XX_AO, TAT_PELTRA}) {
        fx.describe(type == TAT_PELTRA ? "TAT_PELTRA" : "TAT_47XX_AO");
        ASSERT_EQ(fx.board().getBoardType(), type);
        EXPECT_EQ(createDiscretAccess(0), nullptr) << "no family provides its class";
    }
    // The registered callback returns this very object, so comparing pointers shows that the
    // factory took it from the registry.
    auto family = std::make_shared<discret::DiscretCommon>(7);
    qn_testing::ScopedBoardPlugins plugins {
        {{.name = "peltra", .discretAccesses = {{"TAT_PELTRA", [family](int) { return family; }}}}}};
    EXPECT_EQ(createDiscretAccess(0), family);
    // The family is still registered here, but this type does not use its class.
    fx.describe("TAT_DI39");
    EXPECT_NE(dynamic_cast<discret::DiscretCommon*>(createDiscretAccess(0).get()), nullptr);
}

} // namespace discret_common_test
