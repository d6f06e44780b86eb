#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

namespace param_update_a_ref {
namespace {

constexpr const char* kNoneKey = "ARefUpdate_None";
constexpr unsigned kLastBoard = 128;
} // namespace

BaseEepromNode baseEepromNode(int board_no, std::string_view path)
{
    BaseEepromNode found {QorinBoardMgr::instance()->getBoard(board_no)->getBaseEepromXml(), {}};
    if (found.document != nullptr)
        found.node = xpugi::selectChildPath(found.document->document_element(), path);
    return found;
}

int getIntRefCalPoints(int board_no, CalPointMap& points)
{
    const BaseEepromNode method = baseEepromNode(board_no, "CalMethod/IntRef");
    const BaseEepromNode baseCal = baseEepromNode(board_no, "BaseCal/IntRef");
    if (!method.node || !baseCal.node)
        return ERR_INTERNAL_ERROR;
    return readCalPoints(method.node, baseCal.node, points);
}

int ARefNone::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    return channel_no != 0 ? static_cast<int>(ERR_AREF_CHANNEL_NOT_VALID) : 0;
}

} // namespace param_update_a_ref

using namespace param_update_a_ref;

std::shared_ptr<IfUpdateARef> createARefUpdater(unsigned board)
{
    if (board > kLastBoard)
        return nullptr;
    const int boardNo = static_cast<int>(board);
    const std::string key = acq_clk::updaterSelection(boardNo, "ARefUpdateType");
    if (::strcasecmp(key.c_str(), kNoneKey) == 0)
        return std::make_shared<ARefNone>();
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::arefUpdaters, key, boardNo);
}
