#pragma once

// The per-board slots of the hardware checks, one for each board number 0 to 128.
// Stand-in: the hardware-check framework's own module replaces it and gives the state its
// fields.

#include "qorin_api/low_level_api/device_table.h"

#include <array>
#include <cstdint>
#include <string>

struct HardwareCheckSlot {
    std::string text;
    int32_t state = 0;
};

// Built by the first call; the same slots for the library's lifetime.
std::array<HardwareCheckSlot, kDeviceTableSize>& hardwareCheckSlots();
