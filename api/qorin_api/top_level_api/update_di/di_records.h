#pragma once

// What the DI updaters (update_di/ and the board families) read of a board's record.

#include "qorin_api/low_level_api/board/board_extras.h"
#include "qorin_api/low_level_api/device_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The DIO channel configuration of a board with two DI bus flags: {number of flags set, 1 when
// either is set}.
inline BOARD_CHANNEL_CONFIG channelConfigOfBusFlags(const QorinDeviceRecord& record)
{
    const uint32_t first = record.m_di_bus[0].enabled == 1 ? 1 : 0;
    const uint32_t second = record.m_di_bus[1].enabled == 1 ? 1 : 0;
    return {first + second, (first | second) != 0 ? 1U : 0U};
}

} // namespace paramupdatedi
