#pragma once

// How the sequences carry their running result from step to step. Each step's non-zero code is
// logged through the sequence's trace scope first.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <cstdint>

namespace board_init {

inline constexpr int kAllChannels = 100000;
inline constexpr uint32_t kBoardChannel10 = 0x04000000; // I2C channel 10: LM73, board expanders
inline constexpr uint32_t kBoardChannel11 = 0x08000000;

inline constexpr uint32_t kControlRegister = 0x7C; // BAR 1; bit 5 gates the front-end loading
inline constexpr uint32_t kFrontEndGate = 0x20;
inline constexpr int kBothDacOutputs = 2;          // AD5627R selection

// The record's AI and counter channel counts; 0 for a board number without a record.
inline int aiChannels(int board)
{
    const QorinDeviceRecord* record = qorin::cmd::recordOf(board);
    return record != nullptr ? std::clamp(record->m_channel_counts.ai, 0, kAiChannelBlocks) : 0;
}
inline int counterChannels(int board)
{
    const QorinDeviceRecord* record = qorin::cmd::recordOf(board);
    return record != nullptr ? std::max(record->m_channel_counts.cnt, 0) : 0;
}

// The answer of the channel selection to a word that names no I2C channel.
inline constexpr int32_t kChannelWordRefused = 12121212;

// A non-zero step code replaces the running result, except that a warning never hides an
// earlier error.
inline int32_t replaceResult(int32_t running, int32_t step)
{
    if (step == 0 || (step < 0 && running > 0))
        return running;
    return step;
}

template <class Scope>
int32_t combined(Scope& qorinTraceScope, int32_t running, int32_t step)
{
    QN_CMD_LOG_RESULT(step);
    return combineResult(running, step);
}

template <class Scope>
int32_t replacing(Scope& qorinTraceScope, int32_t running, int32_t step)
{
    QN_CMD_LOG_RESULT(step);
    return replaceResult(running, step);
}

} // namespace board_init
