/*
 * Builds a registry row with one CAN termination factory, which makes a new updater on every call,
 * and one init sequence that returns 0 for every board.
 */
#include "qorin_api/top_level_api/boards/CC2/cc2_board_family.h"

#include "qorin_api/top_level_api/boards/CC2/chassis_controller_termination.h"

namespace cc2_board {

int32_t initChassisController(int)
{
    return 0;
}

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "CC2";
    family.canUpdaters = {
        {"ChassisController2", [](int) { return std::make_shared<param_update_can::ChassisController2>(); }}};
    family.initSequences = {{"initChassisController", &initChassisController}};
    return family;
}

} // namespace cc2_board
