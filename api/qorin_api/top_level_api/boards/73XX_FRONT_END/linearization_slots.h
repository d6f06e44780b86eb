#pragma once

// The interpolation table of a 73XX channel's linearisation is that of its hardware channel.

#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/hw_linearization.h"

#include <cstdint>

class MappingInterpolatorUpdater final : public QorinLinearization::TableBaseLinearization::Updater {
public:
    MappingInterpolatorUpdater(const ChannelLocationMap& map, int32_t layout) : map_(map), layout_(layout) {}
    // The hardware channel's table; ERR_AI_CHANNEL_NOT_VALID for a channel the map does not place.
    int getTableIndex(int boardno, int channelno, int& index) override;

private:
    const ChannelLocationMap& map_;
    int32_t layout_;
};
