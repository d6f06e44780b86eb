/*
 * Tests the counter tables of the chassis controller through the selector byte that a source and
 * an inversion setting produce together, and checks that the family row offers them under their
 * key.
 */
#include "qorin_api/top_level_api/boards/CC2/board_family_cc2.h"
#include "qorin_api/top_level_api/boards/CC2/param_update_cnt_cc2.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/counter_selector_byte.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/top_level_api/updaters/update_cnt/channel_update_cnt.h"

#include <gtest/gtest.h>

#include <memory>

namespace cnt_cc2_test {

using param_update_cnt::ChannelUpdateCntCC2;
using qn_testing::counterSelectorByte;

constexpr uint32_t kNotUsed = 0x7FFFFC00;

TEST(CounterCC2, DigitalInputsOnEveryCounter)
{
    ChannelUpdateCntCC2 tables;
    // Source 34 has code 2: with 0x80 it gives 0x82, and inversion adds 0x40 for 0xC2. Sources
    // missing from the table give 0.
    const struct {
        uint32_t source, inversion;
        uint8_t byte;
    } cases[] = {
        {36, 0, 0x84},       {34, 1, 0xC2},  {34, 0, 0x82}, {32, 1, 0xC0}, {39, 0, 0x87}, // DI5, DI3, DI1, DI8
        {10, 0, 0x8A},       {12, 1, 0x40},  {240, 1, 0x00}, {kNotUsed, 0, 0x40},
        {20, 0, 0x00},       {40, 0, 0x00}, // Input_A, PPS: not on this board
    };
    for (const int channel : {0, 3, 15})
        for (const auto& c : cases)
            EXPECT_EQ(counterSelectorByte(tables, channel, c.source, c.inversion), c.byte)
                << channel << " " << c.source << " " << c.inversion;
    // AUX, ACQ_CLK, 50MHz and the eight inputs make 11; the other three come from the constant
    // sources.
    EXPECT_EQ(tables.getSourceSelectMap(0).size(), 14u);
}

TEST(CounterCC2, ChosenByItsKeyThroughTheFamilyRow)
{
    qn_testing::RegisterBoard<> fx;
    const qn_testing::ScopedBoardPlugins plugins({boards_cc2::boardFamily()});
    // Spelled in capitals, unlike the registered key: the lookup ignores case.
    fx.selectUpdater("CntUpdateType", "CNTUPDATE_CC2");
    EXPECT_NE(std::dynamic_pointer_cast<ChannelUpdateCntCC2>(param_update_cnt::createChannelUpdateCnt(0)), nullptr);
}

} // namespace cnt_cc2_test
