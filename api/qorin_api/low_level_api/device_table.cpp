#include "qorin_api/low_level_api/device_table.h"

QorinDeviceTable& deviceTable()
{
    static QorinDeviceTable table;
    return table;
}

QorinDeviceRecord* deviceRecord(int boardNo)
{
    return isDeviceTableIndex(boardNo) ? &deviceTable().records[boardNo] : nullptr;
}

QorinChannelCounts* deviceChannelCounts(int boardNo)
{
    QorinDeviceRecord* record = deviceRecord(boardNo);
    return record == nullptr ? nullptr : &record->m_channel_counts;
}
