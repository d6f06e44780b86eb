#pragma once

#include "qorin_api/top_level_api/PropertyXML/device_channel_counts.h"

#include <array>

namespace qn_testing {

// Stands in for the device table's channel counts (the device access layer's board table
// replaces it): one record for each board number 0..128. Installs itself while it exists.
class FakeDeviceChannelCounts : public IfDeviceChannelCounts {
public:
    FakeDeviceChannelCounts() : previous_(setDeviceChannelCounts(this)) {}
    ~FakeDeviceChannelCounts() override { setDeviceChannelCounts(previous_); }
    FakeDeviceChannelCounts(const FakeDeviceChannelCounts&) = delete;
    FakeDeviceChannelCounts& operator=(const FakeDeviceChannelCounts&) = delete;

    QorinChannelCounts* channelCounts(int boardNo) override
    {
        return boardNo >= 0 && boardNo < static_cast<int>(records_.size()) ? &records_[boardNo] : nullptr;
    }

    QorinChannelCounts& operator[](int boardNo) { return records_.at(boardNo); }

private:
    IfDeviceChannelCounts* previous_;
    std::array<QorinChannelCounts, 129> records_ {};
};

} // namespace qn_testing
