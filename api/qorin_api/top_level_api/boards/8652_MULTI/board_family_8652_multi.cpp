/*
 * Assembles the 8652 multi-input family's registry row, pairing keys with the code that serves
 * them. The updater, LED, CAN and TEDS objects are created by lambdas on request, so nothing is
 * built here, while the initialisation sequences are entered as plain function pointers.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/board_family_8652_multi.h"

#include "qorin_api/top_level_api/boards/8652_MULTI/board_init_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/paramupdateai_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/side_strategies_8652_multi.h"

#include <memory>

namespace boards_8652_multi {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "8652_MULTI";
    // These updaters are tied to the board number they are made for; the LED, CAN and TEDS
    // factories below ignore it.
    family.channelUpdaters = {
        {"AiUpdate_MULTI_STD",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_8652_MULTI_STD>(board); }},
        {"AiUpdate_MULTI_S1",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_8652_MULTI_S1>(board); }},
    };
    family.idLedUpdaters = {
        {"IdLed_8652_MULTI", [](int) { return std::make_shared<idled_board::IDLEDUpdate_MULTI8652>(); }},
    };
    family.canUpdaters = {
        {"TAT_8652_MULTI", [](int) { return std::make_shared<param_update_can::Qorin8652Multi>(); }},
    };
    family.tedsAccesses = {
        {"Teds_8652_MULTI", [](int) { return std::make_shared<teds::TEDSHWAccess_8652multi>(); }},
    };
    family.initSequences = {{"initQorin_8652MULTI", &initQorin_8652MULTI}, {"initQorin_8652MULTI_A", &initQorin_8652MULTI_A}};
    return family;
}

} // namespace boards_8652_multi
