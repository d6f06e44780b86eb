/*
 * Holds one process-wide pointer to the table that answers channel counts by board number; this
 * code never deletes the table.
 */
#include "qorin_api/top_level_api/PropertyXML/device_channel_counts.h"

#include <atomic>

namespace {

std::atomic<IfDeviceChannelCounts*> installedTable {nullptr};

} // namespace

IfDeviceChannelCounts* setDeviceChannelCounts(IfDeviceChannelCounts* table)
{
    return installedTable.exchange(table);
}

QorinChannelCounts* deviceChannelCounts(int boardNo)
{
    // Loaded once, so the null test and the call use the same table even if another thread
    // exchanges it.
    IfDeviceChannelCounts* table = installedTable.load();
    return table == nullptr ? nullptr : table->channelCounts(boardNo);
}
