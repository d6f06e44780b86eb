#pragma once

// What the self-measurement executors ask of the boards of a run: the expansion of a board
// number, a saved configuration given back, the channels that take part, a channel's average
// and the calibration temperature text. Only under the global API mutex.

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/background/avg_data_acq.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/units/scalar.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace self_meas {

inline std::vector<int32_t> boardsOf(int nBoardNo)
{
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, nBoardNo, 0);
    return boards;
}

// Gives a saved configuration back with its buffers, once: the entry goes with it. A board never
// saved is never written.
inline void restoreSavedConfig(_mBoardConfig& store, int board)
{
    if (store.count(board) != 0)
        popBoardConfig(store, board, kPopRestoreBlocks | kPopUpdateAll);
}

// On a board acquiring for the client only the channels it uses take part.
inline void keepUsedChannels(QorinBoard& board, std::vector<int32_t>& channels)
{
    const QorinDeviceRecord* record = board.getDeviceRecord();
    if (record == nullptr || !board.isAcquisitionRunning())
        return;
    std::erase_if(channels, [record](int32_t c) {
        return c < 0 || c >= kAiChannelBlocks || record->m_ai_channels[static_cast<size_t>(c)].Used != 1;
    });
}

// A channel's average in the unit of its range; none when no sample was averaged, which is no
// measurement (never a reading of 0).
inline std::optional<Scalar> channelAverage(const AvgStorageData& storage)
{
    if (storage.averager == nullptr || storage.averager->count() == 0)
        return std::nullopt;
    const QorinDeviceRecord* record = deviceRecord(storage.nBoardNo);
    const int c = storage.nChannelNo;
    const int32_t unit = record != nullptr && c >= 0 && c < kAiChannelBlocks
                             ? static_cast<int32_t>(record->m_ai_channels[static_cast<size_t>(c)].rangeunit)
                             : UNIT_INVALID;
    return Scalar {static_cast<float>(storage.averager->getAverage()), unit};
}

// The temperature text of a sensor that could not be read.
inline constexpr const char* kUnreadTemperature = "False";

// The text before "deg", without the blank in front of it: "25.0 degC" is 25.0.
inline std::string calibrationTemperatureText(std::string text)
{
    const size_t unit = text.find("deg");
    if (unit != std::string::npos)
        text.erase(unit);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace self_meas
