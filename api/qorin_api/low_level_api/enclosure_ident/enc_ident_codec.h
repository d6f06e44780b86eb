#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The word format of an enclosure's identification EEPROM: up to 128 16-bit words with the
// identity, layout type and version, option fields, serial number, user data and a
// CRC-16/MODBUS over the low byte of each word. Results: 0, 1 (area size out of range),
// 2 (missing argument or no layout), 3 (user data too long), 5 (no valid image),
// 6 (user data that is not hexadecimal).

inline constexpr size_t kEncIdentWords = 128;
// The first word every layout leaves to user data: the one after the length words of the
// layouts that place them last.
inline constexpr uint32_t kEncIdentUserDataStart = 10;

// The user data an identification holds: the words from kEncIdentUserDataStart up to the CRC
// word of its area, two bytes each; 234 bytes of the whole 256-byte area, 130 of the 152-byte
// area, none of an area too small or too large for a CRC word of its own. The decoder reads no
// more and no encoder takes more, so an identity read from an EEPROM stores back as it was.
constexpr uint32_t encIdentMaxUserDataBytes(uint32_t areaBytes)
{
    const uint32_t crcWord = areaBytes / 2 - 1;
    return areaBytes < 2 || crcWord >= kEncIdentWords || crcWord < kEncIdentUserDataStart
               ? 0
               : 2 * (crcWord - kEncIdentUserDataStart);
}
inline constexpr uint32_t kEncIdentMaxUserDataBytes = encIdentMaxUserDataBytes(2 * kEncIdentWords);
static_assert(kEncIdentMaxUserDataBytes == 234);

inline bool encIdentUserDataFits(const std::string& userData, uint32_t areaBytes)
{
    return userData.size() <= 2 * size_t {encIdentMaxUserDataBytes(areaBytes)};
}
// User data (hexadecimal digits, two a byte) as the record's area takes it: 0, 3 when it is
// longer than the area holds, 6 when a pair of digits does not read. A last single digit is
// not stored and not checked.
int encIdentUserDataStatus(const std::string& userData, uint32_t areaBytes);

// The words as the tool gives them plus where they were read (bus, device).
struct EncIdentImage {
    std::array<uint16_t, kEncIdentWords> words {};
    int32_t locationBus = 0;
    int32_t locationDev = 0;
};

// One option field: which option, its first word, its lowest bit, whole words and extra bits.
struct EncOptionField {
    uint32_t id;
    uint32_t firstWord;
    uint32_t bitOffset;
    uint32_t wholeWords;
    uint32_t extraBits;
};

struct EncIdentLayout {
    int32_t version; // -1: the layout of EncType 0
    uint32_t serialWord;
    uint32_t userDataWord;
    std::span<const EncOptionField> fields;
};

// CRC-16/MODBUS over the low byte of each word.
uint16_t encIdentCrc(std::span<const uint16_t> words);
uint16_t crc16Modbus(std::span<const uint8_t> bytes);

// The layout of EncType 0, or for another type that of its version; null when there is none.
const EncIdentLayout* encIdentLayoutFor(int32_t type, int32_t version);

// Decodes the image into the record, whose imageSize tells where the CRC sits. The record's
// location is taken first; the rest only when the image is valid. Options are appended.
int decodeEncIdentImage(const EncIdentImage* image, EncIdentData* record);
// Encodes the record into the image (all words rewritten; none for user data that
// encIdentUserDataStatus refuses). Throws std::out_of_range when an
// option's array is longer than its field.
int encodeEncIdentImage(const EncIdentData* record, EncIdentImage* image);

// "Option" names by id; "Invalid" above the table.
const char* encOptionName(uint32_t id);
