/*
 * Converts strings to and from the packed character forms of a TEDS image, and bytes to and from
 * hexadecimal. The text readers append count characters or 16-bit units to the caller's string,
 * and the writers pass each code to BitStream::writeBits at the current position. Neither looks
 * for the end of the stream: missing codes read as zero, surplus ones are dropped, and the result
 * is true either way.
 */
#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include "uni/utf8.h"

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace teds {

namespace {

constexpr char kChr5Punctuation[] = {',', '.', '/', '_', '@'}; // codes 27 to 31
constexpr uint8_t kFirstPunctuationCode = 27;

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

char chr5Decode(unsigned code)
{
    code &= 0x1F;
    if (code == 0)
        return ' ';
    if (code <= 26)
        return static_cast<char>('A' + code - 1);
    // Codes 27 to 31 give indexes 0 to 4; the mask above keeps larger codes out of the array.
    return kChr5Punctuation[code - kFirstPunctuationCode];
}

uint8_t chr5Encode(char character)
{
    if (character == ' ')
        return 0;
    // Searched before the arithmetic below, which would turn '.' into (46 - 64) & 31 = 14, the
    // code of N.
    const auto* found = std::find(std::begin(kChr5Punctuation), std::end(kChr5Punctuation), character);
    if (found != std::end(kChr5Punctuation))
        return static_cast<uint8_t>(kFirstPunctuationCode + (found - std::begin(kChr5Punctuation)));
    // 'A' gives 65 - 64 = 1. A lower-case 'a' gives 33 & 31 = 1 as well, so case is lost.
    return static_cast<uint8_t>((static_cast<unsigned char>(character) - 64U) & 0x1FU);
}

bool readChr5Text(BitStream& stream, uint64_t count, std::string& text)
{
    // Past the end each code reads as 0, so the text is filled up with spaces.
    for (uint64_t i = 0; i < count; ++i)
        text.push_back(chr5Decode(static_cast<unsigned>(stream.readBits(5))));
    return true;
}

bool writeChr5Text(BitStream& stream, std::string_view text)
{
    for (const char character : text)
        stream.writeBits(5, chr5Encode(character));
    return true;
}

bool readAsciiText(BitStream& stream, uint64_t count, std::string& text)
{
    for (uint64_t i = 0; i < count; ++i)
        text.push_back(static_cast<char>(stream.readBits(7)));
    return true;
}

bool writeAsciiText(BitStream& stream, std::string_view text)
{
    // The low seven bits of each byte are kept: 0xE9 is stored as 0x69, the letter i.
    for (const char character : text)
        stream.writeBits(7, static_cast<unsigned char>(character));
    return true;
}

bool readUtf16Text(BitStream& stream, uint64_t count, std::string& text)
{
    char32_t pending = 0; // a high surrogate waiting for its partner
    for (uint64_t i = 0; i < count; ++i) {
        const auto unit = static_cast<char32_t>(stream.readBits(16));
        if (pending != 0 && isLowSurrogate(unit)) {
            // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(text, 0x10000 + ((pending - 0xD800) << 10) + (unit - 0xDC00));
            pending = 0;
            continue;
        }
        // The waiting surrogate got no partner and becomes U+FFFD. The present unit is then judged
        // afresh and may itself start a pair.
        if (pending != 0)
            appendUtf8(text, 0xFFFD);
        pending = isHighSurrogate(unit) ? unit : 0;
        if (pending == 0)
            appendUtf8(text, unit);
    }
    if (pending != 0)
        appendUtf8(text, 0xFFFD);
    return true;
}

void appendUtf8(std::string& text, char32_t codePoint)
{
    // The uni:: qualifier on the call is needed: without it this function would call itself.
    if (codePoint <= 0x10FFFF)
        uni::appendUtf8(text, codePoint);
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u32string points;
    std::size_t valid = 0;
    if (!uni::decodeUtf8(text, points, valid))
        throw std::range_error("wstring_convert::from_bytes");
    std::u16string units;
    units.reserve(points.size());
    for (const char32_t point : points) {
        if (point < 0x10000) {
            units.push_back(static_cast<char16_t>(point));
        } else {
            // For 0x1F600 the offset is 0xF600: its upper part 0x3D gives 0xD83D and its low ten
            // bits 0x200 give 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

bool writeUtf16Text(BitStream& stream, uint64_t width, std::string_view text)
{
    // Converted first, so invalid UTF-8 throws before the stream is touched. The count is in
    // 16-bit units, so a character above 0xFFFF counts twice.
    const std::u16string units = utf8ToUtf16(text);
    stream.writeBits(width, units.size());
    for (const char16_t unit : units)
        stream.writeBits(16, unit);
    return true;
}

uint64_t packBasicTeds(uint32_t manufacturer, uint32_t model, char versionLetter, uint32_t versionNumber,
                       uint32_t serial)
{
    BitStream word(8);
    word.writeBits(14, manufacturer & 0xFFFF);
    word.writeBits(15, model & 0xFFFF);
    word.writeBits(5, chr5Encode(versionLetter));
    word.writeBits(6, versionNumber);
    word.writeBits(24, serial);
    uint64_t packed = 0;
    // Shifts make bit 0 of the image bit 0 of the word, whatever the host's byte order.
    for (std::size_t i = 0; i < 8; ++i)
        packed |= uint64_t {word.data()[i]} << (8 * i);
    return packed;
}

// Bytes 1 and 2 give 0xFFFFFFFD: the bytes and their checksum add up to 0 modulo 2^32.
uint32_t byteChecksum(const uint8_t* bytes, std::size_t count)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return 0U - sum;
}

std::string bytesToHex(const std::vector<uint8_t>& bytes)
{
    std::string hex;
    hex.reserve(bytes.size() * 2);
    boost::algorithm::hex(bytes.begin(), bytes.end(), std::back_inserter(hex));
    return hex;
}

std::vector<uint8_t> hexToBytes(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    // Boost throws here on an odd number of digits or a character that is no hex digit.
    boost::algorithm::unhex(hex.begin(), hex.end(), std::back_inserter(bytes));
    return bytes;
}

// An empty text gives 0, where parseTedsSerial throws.
uint64_t hexToUInt64(std::string_view hex)
{
    const std::vector<uint8_t> bytes = hexToBytes(hex);
    uint64_t value = 0;
    // The last eight bytes, the first of them most significant.
    const std::size_t first = bytes.size() > 8 ? bytes.size() - 8 : 0;
    for (std::size_t i = first; i < bytes.size(); ++i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace teds
