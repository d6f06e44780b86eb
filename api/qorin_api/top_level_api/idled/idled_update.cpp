#include "qorin_api/top_level_api/idled/idled_update.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <string>

namespace idled_board {
namespace {

std::shared_ptr<IfIDLEDUpdate> familyUpdater(int board)
{
    const pugi::xml_node key = boardAccess().getBaseBoardSetup(board).child("IdLedType");
    if (!key)
        return nullptr;
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::idLedUpdaters, xpugi::getNodeText(key), board);
}

} // namespace

// Ignores both arguments, so an unsupported board gets a warning and no access.
int NullIDLEDUpdate::UpdateIDLed(int, uint32_t)
{
    return WARNING_IDLEDBOARD_NOT_SUPPORTED;
}

} // namespace idled_board

int createIDLEDUpdate(int board, std::shared_ptr<idled_board::IfIDLEDUpdate>& updater)
{
    auto made = idled_board::familyUpdater(board);
    // The updater is set on both paths, which lets UpdateIDLed call it without a null test.
    updater = made != nullptr ? std::move(made) : std::make_shared<idled_board::NullIDLEDUpdate>();
    return ERR_NONE;
}

int UpdateIDLed(int board, uint32_t ledcol)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, uint32 ledcol = 0x{:08X},", board, ledcol);
    std::shared_ptr<idled_board::IfIDLEDUpdate> updater;
    const int created = createIDLEDUpdate(board, updater);
    const int result = updater->UpdateIDLed(board, ledcol);
    QN_CMD_LOG_RESULT(result);
    return combineResult(created, result);
}
