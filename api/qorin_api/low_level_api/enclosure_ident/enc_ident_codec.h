#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"

#include <array>
#include <cstdint>
#include <span>

// The word format of an enclosure's identification EEPROM: up to 128 16-bit words with the
// identity, layout type and version, option fields, serial number, user data and a
// CRC-16/MODBUS over the low byte of each word. Results: 0, 1 (area size out of range),
// 2 (missing argument or no layout), 3 (user data too long), 5 (no valid image),
// 6 (user data that is not hexadecimal).

inline constexpr size_t kEncIdentWords = 128;
inline constexpr uint32_t kEncIdentMaxUserDataChars = 234;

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
// Encodes the record into the image (all words rewritten). Throws std::out_of_range when an
// option's array is longer than its field.
int encodeEncIdentImage(const EncIdentData* record, EncIdentImage* image);

// "Option" names by id; "Invalid" above the table.
const char* encOptionName(uint32_t id);
