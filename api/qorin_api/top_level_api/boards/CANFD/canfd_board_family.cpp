/*
 * Describes the CAN-FD board as plug-in data: a termination updater, a digital-input updater and
 * the initialisation sequence. The updater factories ignore their argument and make a new object
 * on each call, while the sequence is registered as a plain function pointer.
 */
#include "qorin_api/top_level_api/boards/CANFD/canfd_board_family.h"

#include "qorin_api/top_level_api/boards/CANFD/board_init_canfd.h"
#include "qorin_api/top_level_api/boards/CANFD/paramupdatedi_canfd.h"
#include "qorin_api/top_level_api/boards/CANFD/qorin_can_fd_termination.h"

namespace canfd_board {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "CANFD";
    family.canUpdaters = {{"TAT_CAN_FD", [](int) { return std::make_shared<param_update_can::QorinCanFD>(); }}};
    family.diUpdaters = {{"DiUpdate_CANFD", [](int) { return std::make_shared<paramupdatedi::UpdateDI_CANFD>(); }}};
    family.initSequences = {{"initQorinCANFD", &initQorinCANFD}};
    return family;
}

} // namespace canfd_board
