/*
 * Fills the registry row that maps the sub-module family's key strings to factories. The updater
 * is created for one board number and keeps it, whereas the TEDS access is told the board at each
 * call, so its factory ignores the argument.
 */
#include "qorin_api/top_level_api/boards/73XX_SUB/board_family_73xx_sub.h"

#include "qorin_api/top_level_api/boards/73XX_SUB/paramupdateai_73xx_sub.h"
#include "qorin_api/top_level_api/boards/73XX_SUB/tedshw_access_73xx_sub.h"

#include <memory>

namespace boards_73xx_sub {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "73XX_SUB";
    family.channelUpdaters = {
        {"AiUpdate_73xx_SUB",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_73xx_Sub>(board); }},
    };
    family.tedsAccesses = {
        {"Teds_73XX_SUB", [](int) { return std::make_shared<teds::TEDSHWAccess_73xx_sub>(); }},
    };
    return family;
}

} // namespace boards_73xx_sub
