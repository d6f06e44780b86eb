#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_family_86xx_lv_acc.h"

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/param_update_cnt_86xx_lv_acc.h"

namespace boards_86xx_lv_acc {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "86XX_LV_ACC";
    family.cntUpdaters = {
        {"ChannelUpdateCnt_86XX_LV_ACC",
         [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCnt_86XX_LV_ACC>(); }},
    };
    return family;
}

} // namespace boards_86xx_lv_acc
