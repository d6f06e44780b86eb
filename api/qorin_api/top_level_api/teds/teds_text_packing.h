#pragma once

// Texts in a TEDS image (5-bit Chr5 characters, 7-bit ASCII, UTF-16 code units), the Basic
// TEDS word of the simulated sensors, and the hexadecimal texts that carry TEDS bytes. Texts
// inside the library are UTF-8.

#include "qorin_api/top_level_api/teds/teds_bit_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace teds {

// Code 0 blank, 1-26 "A"-"Z", 27 ",", 28 ".", 29 "/", 30 "_", 31 "@".
char chr5Decode(unsigned code);
// The 5-bit code: the six punctuation characters by the table, any other character c as the
// low five bits of c - 64 (so "a" and "A" give 1).
uint8_t chr5Encode(char character);

// The readers take n characters or code units, the writers the whole text: neither pads nor
// cuts, and all answer true.
bool readChr5Text(BitStream& stream, uint64_t count, std::string& text);
bool writeChr5Text(BitStream& stream, std::string_view text);
bool readAsciiText(BitStream& stream, uint64_t count, std::string& text);
bool writeAsciiText(BitStream& stream, std::string_view text);
// A surrogate pair becomes its code point; a lone surrogate becomes U+FFFD, so the text is
// valid UTF-8.
bool readUtf16Text(BitStream& stream, uint64_t count, std::string& text);
// Code points above U+10FFFF append nothing; surrogates append U+FFFD.
void appendUtf8(std::string& text, char32_t codePoint);
// std::range_error "wstring_convert::from_bytes" for text that is not valid UTF-8.
std::u16string utf8ToUtf16(std::string_view text);
// The number of code units in width bits, then the units; the range error above comes before
// anything is written.
bool writeUtf16Text(BitStream& stream, uint64_t width, std::string_view text);

// The version 2 Basic TEDS read as a little-endian 64-bit number: manufacturer (14 bits),
// model (15), Chr5 version letter (5), version number (6), serial (24), from bit 0.
uint64_t packBasicTeds(uint32_t manufacturer, uint32_t model, char versionLetter, uint32_t versionNumber,
                       uint32_t serial);

// The value that makes the 32-bit sum of the bytes 0; 0 for no bytes.
uint32_t byteChecksum(const uint8_t* bytes, std::size_t count);

// Two upper-case digits per byte, high nibble first.
std::string bytesToHex(const std::vector<uint8_t>& bytes);
// Two digits per byte, high nibble first, either letter case. Boost's hex decode errors:
// non_hex_input for a character that is no hex digit, not_enough_input for an odd count.
std::vector<uint8_t> hexToBytes(std::string_view hex);
// The bytes of hexToBytes, the first pair most significant; of more than 16 digits the last 16
// count, an empty text gives 0.
uint64_t hexToUInt64(std::string_view hex);

} // namespace teds
