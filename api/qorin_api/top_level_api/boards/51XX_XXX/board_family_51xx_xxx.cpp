#include "qorin_api/top_level_api/boards/51XX_XXX/board_family_51xx_xxx.h"

#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx_l1b.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/teds_hw_access_5138lv.h"

namespace boards_51xx_xxx {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "51XX_XXX";
    family.channelUpdaters = {
        {"ChannelUpdateAI_51xx_xxx",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_51xx_xxx>(board); }},
        {"ChannelUpdateAI_51xx_xxx_l1b",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_51xx_xxx_l1b>(board); }},
    };
    family.tedsAccesses = {{"TEDSHWAccess_5138lv", [](int) { return std::make_shared<teds::TEDSHWAccess_5138lv>(); }}};
    return family;
}

} // namespace boards_51xx_xxx
