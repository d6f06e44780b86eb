/*
 * Pairs a byte vector with a MeasurementBuffer laid over it, so that a test writes through the
 * ring and reads plain memory. The readers index by scan and byte and do not wrap, so a sample
 * must lie wholly inside the vector.
 */
#pragma once

#include "qorin_api/sim/acq_sim/measurement_buffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace acq_sim_test {

// A ring of scanSize-byte scans over a vector the test reads back directly.
struct Ring {
    Ring(int32_t scanSize, int32_t scans, uint8_t fill = 0)
        : memory(static_cast<size_t>(scanSize) * static_cast<size_t>(scans), fill),
          buffer(scanSize, 1, scans, memory.data())
    {
    }

    int32_t word16(size_t scan, size_t byte) const
    {
        // Copied with memcpy because the sample may start at an odd address. The result is
        // sign-extended, so callers comparing raw bits cast it to uint16_t.
        int16_t value;
        std::memcpy(&value, &memory[scan * buffer.scanSize() + byte], 2);
        return value;
    }
    uint32_t word32(size_t scan, size_t byte) const
    {
        uint32_t value;
        std::memcpy(&value, &memory[scan * buffer.scanSize() + byte], 4);
        return value;
    }
    // A 24-bit little-endian sample, sign-extended.
    int32_t word24(size_t scan, size_t byte) const
    {
        const uint8_t* at = &memory[scan * buffer.scanSize() + byte];
        const uint32_t raw = at[0] | at[1] << 8 | static_cast<uint32_t>(at[2]) << 16;
        return static_cast<int32_t>(raw << 8) >> 8;
    }

    // Must stay declared before buffer: members are initialised in this order, and buffer takes
    // memory.data().
    std::vector<uint8_t> memory;
    acq_sim::MeasurementBuffer buffer;
};

} // namespace acq_sim_test
