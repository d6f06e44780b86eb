#pragma once

#include <cstdint>

// The channel counts of a board's record in the device table, in the record's order.
struct QorinChannelCounts {
    int32_t ai = 0;
    int32_t cnt = 0;
    int32_t dio = 0;
    int32_t dioFeatures = 0; // declared by the board features, not by the channel properties
    int32_t can = 0;
    int32_t canfd = 0;
    int32_t boardCnt = 0;
    int32_t aref = 0;
    int32_t uart = 0;
};

// Stand-in seam: the device table of the device access layer replaces it. Answers the counts
// of a board's record, or null for a board without one.
class IfDeviceChannelCounts {
public:
    virtual ~IfDeviceChannelCounts() = default;
    virtual QorinChannelCounts* channelCounts(int boardNo) = 0;
};

// Returns the previous table.
IfDeviceChannelCounts* setDeviceChannelCounts(IfDeviceChannelCounts* table);
// Null when no table is installed or the board has no record.
QorinChannelCounts* deviceChannelCounts(int boardNo);
