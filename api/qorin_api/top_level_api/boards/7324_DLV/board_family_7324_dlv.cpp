/*
 * Assembles the "7324_DLV" registry row, in which each updater is a named factory and the
 * initialisation sequence a plain function pointer. No updater exists until a factory is called
 * with a board number, and each call makes a new object, so state kept in one updater is not
 * shared with the next.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/board_family_7324_dlv.h"

#include "qorin_api/top_level_api/boards/7324_DLV/board_init_7324_dlv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/idled_update_7324_family.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_a_ref_7324_family.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_can_7324_dv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_cnt_7324_dlv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdateai_7324_dv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdatedi_7324_dv.h"

namespace boards_7324_dlv {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "7324_DLV";
    // Both AI updaters take the board number because they hold it as m_boardno and keep a filter
    // register cache for that board. The other factories ignore the argument, as their updaters
    // are made without one.
    family.channelUpdaters = {
        {"AiUpdate_7324_DLV",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_7324_dV_16chn>(board); }},
        {"AiUpdate_7324_DLV_32",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_7324_dV_32chn>(board); }},
    };
    family.arefUpdaters = {
        {"ARefUpdate_7324_DLV", [](int) { return std::make_shared<param_update_a_ref::Qorin7324Family>(); }},
    };
    family.canUpdaters = {{"TAT_7324_DLV", [](int) { return std::make_shared<param_update_can::Qorin7324dV>(); }}};
    family.cntUpdaters = {
        {"CntUpdate_7324_DLV", [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCnt7324dLV>(); }},
    };
    family.diUpdaters = {
        {"DiUpdate_7324_DLV", [](int) { return std::make_shared<paramupdatedi::UpdateDI_7324_dV>(); }},
    };
    family.idLedUpdaters = {
        {"IdLed_7324_DLV", [](int) { return std::make_shared<idled_board::IDLEDUpdate_7324_Family>(); }},
    };
    family.initSequences = {{"initQorin_7324_Family", &initQorin_7324_Family}};
    return family;
}

} // namespace boards_7324_dlv
