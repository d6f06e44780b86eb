/*
 * Picks the object that programs a board's digital lines from a text in its base board setup: the
 * register updater for one fixed key, otherwise whatever the board-family registry supplies.
 */
#include "qorin_api/top_level_api/update_di/update_di_factory.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/update_di/update_di_cyclone3.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <string>

namespace {

constexpr const char* kBaseKey = "DiUpdate_Base";

} // namespace

std::shared_ptr<paramupdatedi::IfUpdateDI> createUpdateDI(int board)
{
    // In pugixml a child of a null node is again a null node, so a missing Updater ends in the
    // same empty result as a missing DiUpdateType.
    const pugi::xml_node key =
        boardAccess().getBaseBoardSetup(board).child("Updater").child("DiUpdateType");
    if (!key)
        return nullptr;
    const std::string text = xpugi::getNodeText(key);
    if (::strcasecmp(text.c_str(), kBaseKey) == 0)
        return std::make_shared<paramupdatedi::UpdateDI_Cyclone3>();
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::diUpdaters, text, board);
}
