#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_family_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/param_update_cnt_86xx_lv_acc.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/counter_selector_byte.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/top_level_api/updaters/update_cnt/channel_update_cnt.h"

#include <gtest/gtest.h>

#include <memory>

namespace cnt_86xx_lv_acc_test {

using param_update_cnt::ChannelUpdateCnt_86XX_LV_ACC;
using qn_testing::counterSelectorByte;

constexpr uint32_t kNotUsed = 0x7FFFFC00;

TEST(Counter86xxLvAcc, CounterZeroAlone)
{
    ChannelUpdateCnt_86XX_LV_ACC tables;
    const struct {
        int channel;
        uint32_t source, inversion;
        uint8_t byte;
    } cases[] = {{0, 43, 1, 0xC0},       {0, 43, 0, 0x80},  {0, 20, 0, 0x00}, {0, 14, 0, 0x8E}, {0, 31, 1, 0xD3},
                 {0, kNotUsed, 1, 0x40}, {0, 240, 0, 0x00}, {1, 43, 0, 0x00}, {1, 12, 0, 0x00}, {0, 14, 1, 0xCE},
                 {0, 12, 1, 0x40}};
    for (const auto& c : cases)
        EXPECT_EQ(counterSelectorByte(tables, c.channel, c.source, c.inversion), c.byte)
            << c.channel << " " << c.source << " " << c.inversion;
    EXPECT_TRUE(tables.getSourceSelectMap(1).empty());
}

TEST(Counter86xxLvAcc, ChosenByItsKeyThroughTheFamilyRow)
{
    qn_testing::RegisterBoard<> fx;
    const qn_testing::ScopedBoardPlugins plugins({boards_86xx_lv_acc::boardFamily()});
    fx.selectUpdater("CntUpdateType", "cntupdate_86xx_lv_acc");
    EXPECT_NE(std::dynamic_pointer_cast<ChannelUpdateCnt_86XX_LV_ACC>(param_update_cnt::createChannelUpdateCnt(0)),
              nullptr);
}

} // namespace cnt_86xx_lv_acc_test
