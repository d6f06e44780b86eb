/*
 * Describes the CAN board as plug-in data: one termination updater under the key TAT_CAN, whose
 * factory ignores its argument and makes a new QorinCan on each call.
 */
#include "qorin_api/top_level_api/boards/CAN/can_board_family.h"

#include "qorin_api/top_level_api/boards/CAN/qorin_can_termination.h"

namespace can_board {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "CAN";
    family.canUpdaters = {{"TAT_CAN", [](int) { return std::make_shared<param_update_can::QorinCan>(); }}};
    return family;
}

} // namespace can_board
