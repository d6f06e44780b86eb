/*
 * Assembles the registry entry of the 51XX family as tables that pair a backend name with a
 * factory. Each factory call creates a new shared object, and nothing is created until a factory
 * runs.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/board_family_51xx_xxx.h"

#include "qorin_api/top_level_api/boards/51XX_XXX/param_update_a_ref_51xx.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx_l1b.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/teds_hw_access_5138lv.h"

namespace boards_51xx_xxx {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "51XX_XXX";
    family.channelUpdaters = {
        {"AiUpdate_51xx_xxx",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_51xx_xxx>(board); }},
        {"AiUpdate_51xx_xxx_l1b",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_51xx_xxx_l1b>(board); }},
    };
    // The board number is ignored here because Qorin51xx keeps no board and receives the number
    // with each call.
    family.arefUpdaters = {{"ARefUpdate_51XX", [](int) { return std::make_shared<param_update_a_ref::Qorin51xx>(); }}};
    family.tedsAccesses = {{"Teds_5138", [](int) { return std::make_shared<teds::TEDSHWAccess_5138lv>(); }}};
    return family;
}

} // namespace boards_51xx_xxx
