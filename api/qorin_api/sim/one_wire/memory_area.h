#pragma once

// What the memory chips share: the preload and inspection copies into and out of their areas,
// and the target address with the running CRC-16 of their function layers.

#include "uni/api_support/crc.h"

#include <algorithm>
#include <array>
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

// A fixed area with the preload and inspection copies.
template <std::size_t Size>
struct ByteArea {
    std::array<uint8_t, Size> bytes{};

    std::size_t write(const uint8_t* source, std::size_t length, std::size_t offset)
    {
        return copyToArea(bytes.data(), Size, source, length, offset);
    }
    std::size_t read(uint8_t* target, std::size_t length, std::size_t offset) const
    {
        return copyFromArea(bytes.data(), Size, target, length, offset);
    }
    uint8_t& operator[](std::size_t index) { return bytes[index]; }
    uint8_t operator[](std::size_t index) const { return bytes[index]; }
};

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
