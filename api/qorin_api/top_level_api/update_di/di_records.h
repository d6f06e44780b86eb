#pragma once

// What the DI updaters (update_di/ and the board families) read of a board's record.

#include "qorin_api/low_level_api/device_table.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace paramupdatedi {

// The board's record; std::out_of_range for a number outside the device table.
inline QorinDeviceRecord& diRecordOf(int board)
{
    QorinDeviceRecord* record = deviceRecord(board);
    if (record == nullptr)
        throw std::out_of_range("board number outside the device table");
    return *record;
}

// The DI channels of the board, never more than the record holds.
inline int diChannelCount(const QorinDeviceRecord& record)
{
    return std::clamp(record.m_channel_counts.dio, 0, kDiChannelBlocks);
}

// Some DI channel in [first, end) below the count has Used 1.
inline bool anyDiUsed(const QorinDeviceRecord& record, int first, int end)
{
    for (int i = first; i < std::min(end, diChannelCount(record)); ++i)
        if (record.m_di_channels[static_cast<size_t>(i)].used == 1)
            return true;
    return false;
}

// The line drives an output: direction "output" (2) or "inputoutput" (3).
inline bool isDiOutput(const QorinDiChannelBlock& channel)
{
    return channel.Direction == 2 || channel.Direction == 3;
}

} // namespace paramupdatedi
