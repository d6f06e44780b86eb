#pragma once

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>

// The place of a record: enclosure, then slot, each unsigned, so -1 sorts after every real one.
uint64_t devicePlaceKey(const QorinDeviceRecord& record);
inline bool deviceRecordLess(const QorinDeviceRecord& a, const QorinDeviceRecord& b)
{
    return devicePlaceKey(a) < devicePlaceKey(b);
}

// Puts the device table into place order (records of equal place keep their order) and drops
// the boards without enclosure from the count. Raises std::runtime_error "Singleton not
// instantiated" without the board manager when there are two records or more.
void SortDeviceTable();
