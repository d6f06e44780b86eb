#include "qorin_api/top_level_api/boards/CANFD/canfd_board_family.h"

#include "qorin_api/top_level_api/boards/CANFD/qorin_can_fd_termination.h"

namespace canfd_board {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "CANFD";
    family.canUpdaters = {{"QorinCanFD", [](int) { return std::make_shared<param_update_can::QorinCanFD>(); }}};
    return family;
}

} // namespace canfd_board
