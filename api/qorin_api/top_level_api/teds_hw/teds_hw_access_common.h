#pragma once

// What every board family's TEDS access shares: turning a ROM code into a chip identity,
// addressing one chip on a line and reading the ROM code of the one chip on it.

#include "qorin_api/top_level_api/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/teds_hw/teds_hw_connection.h"

#include <cstdint>
#include <memory>

namespace teds {

// How addressDevice selects a chip.
enum MultiDrop : int {
    kSkipRom = 0,  // the only chip on the line
    kMatchRom = 1, // the chip of the data object's ROM code
};

// The chip type of a ROM code's family code (1: not a TEDS chip).
TEDSChipType chipTypeOfFamily(uint8_t familyCode);
// Bytes 1 up to 6 of a ROM code, least significant first; 0 for fewer than 2 bytes.
uint64_t serialNumberOfROM(const rompagedata_t& code);

class TEDSHWAccessCommon {
public:
    virtual ~TEDSHWAccessCommon() = default;

    // Chip type, serial number (where the object still takes them) and the code itself.
    // ERR_INTERNAL_ERROR for an empty code.
    int32_t decodeROM(const rompagedata_t& code, IfTEDSData& data) const;
    // CRC-8 from `start` over `count` bytes, cut to the bytes there are.
    static uint8_t crc8(const rompagedata_t& bytes, std::size_t start, std::size_t count);
    static bool checkCrc8(const rompagedata_t& bytes, std::size_t start, std::size_t count)
    {
        return crc8(bytes, start, count) == 0;
    }
    // Whether the code names the chip the object describes (type 0 matches any type).
    bool matchesROMCode(const IfTEDSData& data, const rompagedata_t& code) const;
    // Reset, then Skip ROM or Match ROM with the object's ROM code.
    int32_t addressDevice(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop) const;
    // The `count` low bytes of the value, least significant first; a line reset after a failure.
    int32_t writeValueBytes(IfTEDSHWConnection& connection, uint32_t value, uint32_t count) const;
    int32_t writeTwoBytes(IfTEDSHWConnection& connection, uint8_t first, uint8_t second) const;
    // The 8-byte ROM code of the one chip on the line; empty on every failure.
    int32_t readROMCode(const std::shared_ptr<IfTEDSHWConnection>& connection, rompagedata_t& code) const;
};

} // namespace teds
