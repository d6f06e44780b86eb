#include "qorin_api/low_level_api/board_device/device_table_order.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"

#include <algorithm>

uint64_t devicePlaceKey(const QorinDeviceRecord& record)
{
    return (uint64_t {static_cast<uint32_t>(record.m_enclosure_no)} << 32) | static_cast<uint32_t>(record.m_slot_no);
}

void SortDeviceTable()
{
    QorinDeviceTable& table = deviceTable();
    const int count = std::min(table.count, kDeviceTableSize);
    if (count <= 1)
        return;
    boardAccess();
    const auto first = table.records.begin();
    const auto last = first + count;
    std::stable_sort(first, last, deviceRecordLess);
    const auto unplaced =
        std::find_if(first, last, [](const QorinDeviceRecord& record) { return record.m_enclosure_no == -1; });
    table.count = static_cast<int32_t>(unplaced - first);
}
