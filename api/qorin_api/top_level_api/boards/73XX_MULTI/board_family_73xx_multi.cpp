/*
 * Builds the registry row that ties the names of the 73XX_MULTI family to factories, to its
 * initialisation sequence and to its trim routines. The factories create a new shared object per
 * call, and the trim entries are plain functions that build an updater, run one member on it and
 * drop it. The row holds no state of its own, so repeated calls give equal rows.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_family_73xx_multi.h"

#include "qorin_api/top_level_api/boards/73XX_MULTI/board_init_73xx_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/cal_access_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_a_ref_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_can_high_speed_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_cnt_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/teds_hw_access_hsmulti.h"

#include <memory>

namespace boards_73xx_multi {
namespace {

using paramupdateai::ChannelUpdateAI_HighSpeed_Multi;

// A trim routine runs on an updater made for the one call, as the trim commands ask.
template <int (paramupdateai::ChannelUpdateAI_73xx::*Trim)(int)>
int32_t trim(int board, int channel)
{
    // The updater is a temporary, so nothing the routine stores in it lasts beyond this call. The
    // template takes a member pointer of the base ChannelUpdateAI_73xx; a routine declared only in
    // the derived class would not convert to it.
    return (ChannelUpdateAI_HighSpeed_Multi(board).*Trim)(channel);
}

} // namespace

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "73XX_MULTI";
    // This factory passes the board number on, because the updater is bound to one board; the
    // factories below take the number and leave it unused.
    family.channelUpdaters = {{"AiUpdate_73xx_MULTI",
                               [](int board) { return std::make_shared<ChannelUpdateAI_HighSpeed_Multi>(board); }}};
    family.arefUpdaters = {
        {"ARefUpdate_73xx_MULTI", [](int) { return std::make_shared<param_update_a_ref::QorinHSMulti>(); }},
    };
    family.canUpdaters = {
        {"TAT_73XX_MULTI", [](int) { return std::make_shared<param_update_can::QorinHighSpeedMulti>(); }},
    };
    family.cntUpdaters = {
        {"CntUpdate_73xx_MULTI", [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCntHSMulti>(); }},
    };
    family.calAccesses = {
        {"Cal_73XX_MULTI", [](int) { return std::make_shared<cal::CalAccess_HighSpeedMulti>(); }},
    };
    family.tedsAccesses = {
        {"Teds_73XX_MULTI", [](int) { return std::make_shared<teds::TEDSHWAccess_hsmulti>(); }},
    };
    // Stored as a function pointer; building the row does not start the sequence.
    family.initSequences = {{"initQorin_73xx_Multi", &initQorin_73xx_Multi}};
    // Each key has to match the class and method name exactly, since the names are plain text that
    // the compiler does not compare with the routine beside them.
    family.trimRoutines = {
        {"ChannelUpdateAI_HighSpeed_Multi::updateGainCompResCMR", &trim<&ChannelUpdateAI_HighSpeed_Multi::updateGainCompResCMR>},
        {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompResCMR",
         &trim<&ChannelUpdateAI_HighSpeed_Multi::updateDividerCompResCMR>},
        {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompCapCMR",
         &trim<&ChannelUpdateAI_HighSpeed_Multi::updateDividerCompCapCMR>},
    };
    return family;
}

} // namespace boards_73xx_multi
