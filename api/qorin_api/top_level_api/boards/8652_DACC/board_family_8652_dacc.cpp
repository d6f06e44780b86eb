/*
 * Builds the registry row of the 8652 family by pairing its key strings with factories. The
 * updater is bound to a board number when it is made; the reference output and the TEDS access are
 * constructed without one, so their factories leave the argument unused.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/board_family_8652_dacc.h"

#include "qorin_api/top_level_api/boards/8652_DACC/param_update_a_ref_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/paramupdateai_8652_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/tedshw_access_8652dacc.h"

#include <memory>

namespace boards_8652_dacc {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "8652_DACC";
    family.channelUpdaters = {
        {"AiUpdate_8652_DACC",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_8652_dACC>(board); }},
    };
    family.arefUpdaters = {
        {"ARefUpdate_DACC", [](int) { return std::make_shared<param_update_a_ref::QorinDAcc>(); }},
    };
    family.tedsAccesses = {
        {"Teds_8652_DACC", [](int) { return std::make_shared<teds::TEDSHWAccess_8652dacc>(); }},
    };
    return family;
}

} // namespace boards_8652_dacc
