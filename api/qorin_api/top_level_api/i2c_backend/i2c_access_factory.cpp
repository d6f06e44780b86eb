/*
 * Picks a board's I2C access from its setup XML: two kinds are built here, and other texts go to
 * the board-family registry. Callers must expect an empty pointer.
 */
#include "qorin_api/top_level_api/i2c_backend/i2c_access_factory.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

std::shared_ptr<i2c::IfI2CAccess> createI2CAccess(int board)
{
    // Through the board manager's board access: the backends are made while the board opens.
    IfBoardAccess& boards = boardAccess();
    // Tested after boardAccess(), so a missing board manager throws even for a bad index.
    if (!isDeviceTableIndex(board))
        return nullptr;
    const pugi::xml_node element = boards.getBaseBoardSetup(board).child("Devices").child("I2CAccess");
    // An absent "Devices" also ends here, since child() of an empty node is empty.
    if (!element)
        return nullptr;
    const std::string kind = xpugi::getNodeText(element);
    if (::strcasecmp(kind.c_str(), "QORIN_WISHBONE") == 0)
        return std::make_shared<i2c::I2CAccessQorinLegacy>(board);
    if (::strcasecmp(kind.c_str(), "NONE") == 0)
        return std::make_shared<i2c::I2CAccessNone>(board);
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::i2cAccesses, kind, board);
}
