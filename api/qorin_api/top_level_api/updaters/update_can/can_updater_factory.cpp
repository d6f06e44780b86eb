/*
 * Turns the board's type into its name and has the board-family registry make the CAN updater
 * listed under that name, passing the board number along.
 */
#include "qorin_api/top_level_api/updaters/update_can/can_updater_factory.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include <string>

std::shared_ptr<param_update_can::IfUpdateCan> createCanUpdater(int board)
{
    const std::string archetype(boardTypeToString(boardAccess().getBoardType(board)));
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::canUpdaters, archetype, board);
}
