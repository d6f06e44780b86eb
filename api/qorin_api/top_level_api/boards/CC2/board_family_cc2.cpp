/*
 * Builds the registry row of the chassis controller: a name and tables that pair a key with a
 * factory or an init function. Each factory ignores its int argument and makes a new updater on
 * every call.
 */
#include "qorin_api/top_level_api/boards/CC2/board_family_cc2.h"

#include "qorin_api/top_level_api/boards/CC2/chassis_controller_termination.h"
#include "qorin_api/top_level_api/boards/CC2/param_update_cnt_cc2.h"
#include "qorin_api/top_level_api/boards/CC2/param_update_timing_cc2.h"

namespace boards_cc2 {

int32_t initChassisController(int)
{
    return 0;
}

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "CC2";
    family.cntUpdaters = {
        {"CntUpdate_CC2", [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCntCC2>(); }},
    };
    // Both revisions of the chassis controller terminate alike.
    const auto termination = [](int) { return std::make_shared<param_update_can::ChassisController2>(); };
    // Both keys get a copy of the same factory, so a change to it reaches both revisions.
    family.canUpdaters = {{"TAT_CTRL_V2", termination}, {"TAT_CTRL_V2A", termination}};
    family.timingUpdaters = {
        {"TimingUpdate_CC2", [](int) { return std::make_shared<param_update_timing::UpdateTimingCC2>(); }}};
    family.initSequences = {{"initChassisController", &initChassisController}};
    return family;
}

} // namespace boards_cc2
