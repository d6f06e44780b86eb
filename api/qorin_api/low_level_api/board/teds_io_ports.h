#pragma once

#include <cstdint>

namespace teds {

// PIO A and PIO B of a DS2406; nonzero = set.
struct IOPortsData {
    uint8_t ChannelA = 0;
    uint8_t ChannelB = 0;
};

} // namespace teds
