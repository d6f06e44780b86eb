#include "qorin_api/top_level_api/updaters/param_update/param_update_acq_sample_rate.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>

namespace sample_rate_detail {

std::shared_ptr<acq_clk::IfAcqClk> clockPathOf(const QorinBoard& board)
{
    const auto backends = board.getBackends();
    return backends != nullptr ? backends->getAcqClkPath() : nullptr;
}

} // namespace sample_rate_detail

using namespace sample_rate_detail;

int calculateActualSamplingRate(int32_t board_no, double* actual, float wanted_sampling_rate)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, float wanted_sampling_rate = {:f},", board_no, wanted_sampling_rate);
    const auto clockPath = clockPathOf(*QorinBoardMgr::instance()->getBoard(board_no));
    if (clockPath == nullptr)
        return ERR_INTERNAL_ERROR;
    return clockPath->calculateSamplingRate(actual, wanted_sampling_rate);
}

int updateClockPath(int32_t board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(board_no);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    if (const auto clockPath = clockPathOf(*board); clockPath != nullptr) {
        const int path = clockPath->updateClockPath();
        QN_CMD_LOG_RESULT(path);
        if (path > 0)
            return path;
    }
    const int channels = std::min(record->m_channel_counts.ai, kAiChannelBlocks);
    if (channels <= 0)
        return ERR_NONE;
    const auto backends = board->getBackends();
    const auto updater = backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
    if (updater == nullptr) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    int result = ERR_NONE;
    for (int channel = 0; channel < channels; ++channel) {
        if (record->m_ai_channels[static_cast<size_t>(channel)].Used == 1) {
            const int filters = updater->updateDigitalFilters(channel);
            QN_CMD_LOG_RESULT(filters);
            result = combineResult(result, filters);
        }
        const int dataPath = updater->updateDataPathDependencies(channel);
        QN_CMD_LOG_RESULT(dataPath);
        result = combineResult(result, dataPath);
    }
    return result;
}
