/*
 * Decides which analog-input channels need calibration and hands each of them to the board's
 * calibration access. A call for all channels or for the group builds a channel list and calls the
 * same function once per entry, so an entry passes the same range, use and mode checks as a single
 * channel. The device record is looked up again on each of these calls.
 */
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <vector>

namespace fpga_linear_scaling_detail {

constexpr int kAllChannels = 100000;
constexpr int kGroupChannels = 100001;
constexpr uint32_t kModeCan = 12;
constexpr uint32_t kModeOff = 55;

// The cap keeps a larger count in the record from leading past the channel blocks.
int aiChannelCount(const QorinDeviceRecord& record)
{
    return std::min(record.m_channel_counts.ai, kAiChannelBlocks);
}

} // namespace fpga_linear_scaling_detail

using namespace fpga_linear_scaling_detail;

int SetCalData(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QORIN_LOG_DEBUG("Call");
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    // Must come before the range check, which reads the channel count from the record.
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;

    if (nChannelNo == kAllChannels || nChannelNo == kGroupChannels) {
        std::vector<int> channels;
        if (nChannelNo == kGroupChannels) {
            channels = aiGroupList(nBoardNo);
        } else {
            for (int c = 0; c < aiChannelCount(*record); ++c)
                channels.push_back(c);
        }
        int result = 0;
        // An error does not end the loop: the remaining channels still get their turn. An empty
        // list gives 0.
        for (const int channel : channels) {
            const int answer = SetCalData(nBoardNo, channel);
            QN_CMD_LOG_RESULT(answer);
            result = combineResult(result, answer);
        }
        return result;
    }

    // Refused before the channel's settings are read: the record has no such channel.
    if (nChannelNo < 0 || nChannelNo >= aiChannelCount(*record))
        return ERR_AI_CHANNEL_NOT_VALID;
    const tagBOARD_AI_CHANNEL_PROP& settings = record->m_ai_channels[static_cast<size_t>(nChannelNo)];
    if (settings.Used == 0 || settings.Mode == kModeCan || settings.Mode == kModeOff)
        return 0;

    const auto backends = board->getBackends();
    const auto access = backends != nullptr ? backends->getCalAccess() : nullptr;
    // A missing calibration access is an error only here, so channels that need no calibration
    // answer 0 even without one.
    const int answer = access != nullptr ? access->writeCalData(nBoardNo, nChannelNo) : static_cast<int>(ERR_INTERNAL_ERROR);
    QN_CMD_LOG_RESULT(answer);
    // Negative answers are warnings and count as done.
    if (answer <= 0)
        QORIN_LOG_DEBUG("Caldata setting done");
    return combineResult(0, answer);
}
