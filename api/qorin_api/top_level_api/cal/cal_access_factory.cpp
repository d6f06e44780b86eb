/*
 * Looks up the text of the board's CalAccessType among the board families' calibration accesses
 * and falls back to the default access when no family answers to it.
 */
#include "qorin_api/top_level_api/cal/cal_access_factory.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/cal/cal_access_base.h"
#include "xml_wrapper/xpugi.h"

std::shared_ptr<cal::IfCalAccess> createCalAccess(int board)
{
    const std::string key = xpugi::getNodeText(boardAccess().getBaseBoardSetup(board).child("CalAccessType"));
    if (auto variant = board_plugins::makeStrategy(&board_plugins::BoardFamily::calAccesses, key, board))
        return variant;
    // A null from makeStrategy is thus no error.
    return std::make_shared<cal::CalAccessBase>();
}
