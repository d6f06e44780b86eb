#pragma once

#include <cstdint>

// One frame of a simulated board's CAN data file: replayed on the board's started channels.
struct SIMULATION_CAN_FRAME {
    uint32_t id = 0; // as written: no 11- or 29-bit limit
    double timestamp = 0.0; // seconds from the start of a playback pass
    uint8_t length = 0; // 0..64
    uint8_t data[64] = {}; // bytes beyond length are 0
    uint8_t extended = 0; // 1: the identifier was marked with '*'
};
