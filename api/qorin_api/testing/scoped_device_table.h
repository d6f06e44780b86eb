#pragma once

#include "qorin_api/low_level_api/device_table.h"

#include <memory>

namespace qn_testing {

// Gives a test a fresh device table and puts the previous content back afterwards.
class ScopedDeviceTable {
public:
    ScopedDeviceTable() : saved_(std::make_unique<QorinDeviceTable>(deviceTable()))
    {
        deviceTable() = QorinDeviceTable {};
    }
    ~ScopedDeviceTable() { deviceTable() = *saved_; }
    ScopedDeviceTable(const ScopedDeviceTable&) = delete;
    ScopedDeviceTable& operator=(const ScopedDeviceTable&) = delete;

    QorinDeviceRecord& record(int boardNo) { return deviceTable().records.at(boardNo); }
    QorinChannelCounts& operator[](int boardNo) { return record(boardNo).m_channel_counts; }

private:
    std::unique_ptr<QorinDeviceTable> saved_;
};

} // namespace qn_testing
