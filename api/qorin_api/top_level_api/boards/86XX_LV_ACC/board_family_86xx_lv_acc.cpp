/*
 * Fills the registry row that ties the names of the 86XX LV ACC plug-ins to the code that builds
 * or runs them. No plug-in object is made here: the row holds callables, and a call to one of the
 * factories makes a new object. Only the analog-input updater takes the board number; the other
 * factories ignore the one they are given.
 */
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_family_86xx_lv_acc.h"

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_init_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/cal_access_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/param_update_cnt_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdatedi_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/tedshw_access_86xx_lv_acc.h"

#include <memory>

namespace boards_86xx_lv_acc {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "86XX_LV_ACC";
    family.channelUpdaters = {{"AiUpdate_86xx_LV_ACC", [](int board) {
                                   return std::make_shared<paramupdateai::ChannelUpdateAI_86XX_LV_ACC>(board);
                               }}};
    family.calAccesses = {{"Cal_86XX_LV_ACC", [](int) { return std::make_shared<cal::CalAccess_86xx_LV_ACC>(); }}};
    family.cntUpdaters = {
        {"CntUpdate_86XX_LV_ACC",
         [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCnt_86XX_LV_ACC>(); }},
    };
    family.diUpdaters = {
        {"DiUpdate_86xx_LV_ACC", [](int) { return std::make_shared<paramupdatedi::UpdateDI_86xx_LV_ACC>(); }}};
    family.tedsAccesses = {
        {"Teds_86XX_LV_ACC", [](int) { return std::make_shared<teds::TEDSHWAccess_86xx_LV_ACC>(); }}};
    // A plain function that takes the board number, not a factory, so no object stands behind it.
    family.initSequences = {{"init_Qorin3_86xx_LV_ACC", &init_Qorin3_86xx_LV_ACC}};
    // The C-trim command builds an updater for its one call; the board's own keeps its cache.
    family.trimRoutines = {{"ChannelUpdateAI_86XX_LV_ACC::updateCTrimm", [](int board, int channel) {
                                // The updater can be const because updateCTrimm() is a const
                                // method, and it is gone when the lambda returns.
                                const paramupdateai::ChannelUpdateAI_86XX_LV_ACC updater(board);
                                return static_cast<int32_t>(updater.updateCTrimm(channel));
                            }}};
    return family;
}

} // namespace boards_86xx_lv_acc
