#pragma once

// What the memory chips share: the preload and inspection copies into and out of their areas,
// and the target address with the running CRC-16 of their function layers.

#include "uni/api_support/crc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qorin_api_sim::onewire {

// Copies the smaller of length and the rest of the area from offset on; the count copied.
inline std::size_t copyToArea(uint8_t* area, std::size_t areaSize, const uint8_t* source, std::size_t length,
                              std::size_t offset)
{
    if (offset >= areaSize)
        return 0;
    const std::size_t count = std::min(length, areaSize - offset);
    std::memcpy(area + offset, source, count);
    return count;
}

inline std::size_t copyFromArea(const uint8_t* area, std::size_t areaSize, uint8_t* target, std::size_t length,
                                std::size_t offset)
{
    if (offset >= areaSize)
        return 0;
    const std::size_t count = std::min(length, areaSize - offset);
    std::memcpy(target, area + offset, count);
    return count;
}

// TA1, TA2, the index they set, and the CRC-16 the chip sends inverted, low byte first.
struct FunctionRegisters {
    uint8_t ta1 = 0;
    uint8_t ta2 = 0;
    int index = -1;
    uint16_t crc = 0;

    uint16_t targetAddress() const { return static_cast<uint16_t>(ta1 | (ta2 << 8)); }
    void addToCrc(uint8_t byte) { uni::crc16Update(crc, byte); }
    uint8_t invertedCrcLow() const { return static_cast<uint8_t>(~crc); }
    uint8_t invertedCrcHigh() const { return static_cast<uint8_t>(~crc >> 8); }
    // The target address as index when it lies below size, else -1.
    void indexTargetWithin(int size) { index = targetAddress() < size ? targetAddress() : -1; }
    // The index and CRC after a reset; the target address stays.
    void clear()
    {
        index = -1;
        crc = 0;
    }
};

} // namespace qorin_api_sim::onewire
