#pragma once

// The 1-Wire CRC-8 of Dallas/Maxim (x^8 + x^5 + x^4 + 1, bit-reflected, initial 0). Over a
// ROM code with its CRC byte a correct code gives 0.

#include <array>
#include <cstddef>
#include <cstdint>

namespace teds {

inline constexpr std::array<uint8_t, 256> kOneWireCrc8Table = [] {
    std::array<uint8_t, 256> table {};
    for (unsigned n = 0; n < 256; ++n) {
        unsigned crc = n;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0x8Cu : crc >> 1;
        table[n] = static_cast<uint8_t>(crc);
    }
    return table;
}();

constexpr uint8_t oneWireCrc8Update(uint8_t crc, uint8_t byte)
{
    return kOneWireCrc8Table[crc ^ byte];
}

constexpr uint8_t oneWireCrc8(const uint8_t* bytes, std::size_t count, uint8_t crc = 0)
{
    for (std::size_t n = 0; n < count; ++n)
        crc = oneWireCrc8Update(crc, bytes[n]);
    return crc;
}

} // namespace teds
