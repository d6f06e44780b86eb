/*
 * Computes CRC-16 and CRC-32 a byte at a time from two 256-entry tables built at compile time. The
 * block functions share updateBlock and the single-byte functions repeat its step, so the same
 * bytes give the same value either way. crc16 and crc32 set the start value themselves, while the
 * update functions go on from the value the caller holds.
 */
#include "uni/api_support/crc.h"

#include <array>

namespace uni {

namespace {

// Entry i is the CRC of the single byte i from start 0, lowest bit first; T must be unsigned so
// that right shifts bring in zeros.
template <class T>
constexpr std::array<T, 256> reflectedTable(T polynomial)
{
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T value = static_cast<T>(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<T>((value >> 1) ^ polynomial) : static_cast<T>(value >> 1);
        table[i] = value;
    }
    return table;
}

constexpr auto kCrc16Table = reflectedTable<uint16_t>(0xA001);
constexpr auto kCrc32Table = reflectedTable<uint32_t>(0xEDB88320);

static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[255] == 0x4040);
static_assert(kCrc32Table[1] == 0x77073096 && kCrc32Table[255] == 0x2D02EF8D);

template <class T, class Table>
T updateBlock(T crc, const Table& table, const void* data, uint64_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A zero length never reads data and returns crc as it came in.
    for (uint64_t i = 0; i < length; ++i)
        crc = static_cast<T>((crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

} // namespace

uint16_t crc16(const void* data, uint64_t length)
{
    return updateBlock<uint16_t>(0, kCrc16Table, data, length);
}

void crc16Update(uint16_t& crc, uint8_t byte)
{
    crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ byte) & 0xFF]);
}

void crc16UpdateBlock(uint16_t& crc, const void* data, uint64_t length)
{
    crc = updateBlock(crc, kCrc16Table, data, length);
}

uint32_t crc32(const void* data, uint64_t length)
{
    return ~updateBlock<uint32_t>(0xFFFFFFFFu, kCrc32Table, data, length);
}

void crc32Update(uint32_t& crc, uint8_t byte)
{
    crc = (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xFF];
}

void crc32UpdateBlock(uint32_t& crc, const void* data, uint64_t length)
{
    crc = updateBlock(crc, kCrc32Table, data, length);
}

} // namespace uni
