/*
 * Builds the registry row that ties this family's name to factories for its three board-specific
 * objects. A factory makes a new object at each call.
 */
#include "qorin_api/top_level_api/boards/8652_DSTG/board_family_8652_dstg.h"

#include "qorin_api/top_level_api/boards/8652_DSTG/param_update_a_ref_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/tedshw_access_8652dstg.h"

#include <memory>

namespace boards_8652_dstg {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "8652_DSTG";
    // Only this updater is bound to a board number when made; the other two factories ignore
    // theirs, since their methods take the board per call.
    family.channelUpdaters = {
        {"AiUpdate_8652_DSTG",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_8652_dSTG>(board); }},
    };
    family.arefUpdaters = {
        {"ARefUpdate_DSTG", [](int) { return std::make_shared<param_update_a_ref::QorinDStg>(); }},
    };
    family.tedsAccesses = {
        {"Teds_8652_DSTG", [](int) { return std::make_shared<teds::TEDSHWAccess_8652dstg>(); }},
    };
    return family;
}

} // namespace boards_8652_dstg
