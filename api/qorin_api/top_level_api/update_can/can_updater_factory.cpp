/*
 * Turns a board's type into the name of its CAN termination updater and has the board-family
 * registry make the object of that name.
 */
#include "qorin_api/top_level_api/update_can/can_updater_factory.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace param_update_can {

// Each name is a key into the registry's canUpdaters, so it has to match what a family registers.
// The views point to string literals and stay valid.
std::string_view canUpdaterClassFor(int boardType)
{
    switch (boardType) {
    case TAT_7324_DLV: return "Qorin7324dV";
    case TAT_73XX_MULTI: return "QorinHighSpeedMulti";
    case TAT_8652_MULTI: return "Qorin8652Multi";
    case TAT_CAN: return "QorinCan";
    case TAT_CTRL_V2:
    case TAT_CTRL_V2A: return "ChassisController2";
    case TAT_PELTRA: return "Tirvo86XX";
    case TAT_CAN_FD: return "QorinCanFD";
    default: return {};
    }
}

} // namespace param_update_can

std::shared_ptr<param_update_can::IfUpdateCan> createCanUpdater(int board)
{
    const int type = boardAccess().getBoardType(board);
    const std::string_view className = param_update_can::canUpdaterClassFor(type);
    if (className.empty())
        return nullptr;
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::canUpdaters, className, board);
}
