/*
 * Builds and parses TEDS values with plain integer arithmetic, without a BitStream. Both
 * hexadecimal parsers send each character through checkedHexDigit, so a bad digit throws with the
 * whole text in its message. makeBasicTeds takes its letter code from tedsLetterCode, and
 * TedsBitWriter keeps its position between calls, so fields land in call order.
 */
#include "qorin_api/top_level_api/teds/teds_bits.h"

#include <stdexcept>
#include <string>

namespace teds {

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int checkedHexDigit(char c, std::string_view text)
{
    const int value = hexDigitValue(c);
    if (value < 0)
        throw std::invalid_argument("Invalid hexadecimal digit in '" + std::string(text) + "'");
    return value;
}

} // namespace

void TedsBitWriter::write(unsigned bitCount, uint64_t value)
{
    const std::size_t capacity = bytes_.size() * 8;
    // The position stops at the capacity. Bits are set with OR and not cleared, which relies on
    // the zero-filled image and on a position that does not move back.
    for (unsigned bit = 0; bit < bitCount && bit < 64 && bitPosition_ < capacity; ++bit, ++bitPosition_) {
        if ((value >> bit) & 1U)
            bytes_[bitPosition_ / 8] |= static_cast<uint8_t>(1U << (bitPosition_ % 8));
    }
}

uint8_t tedsLetterCode(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return static_cast<uint8_t>(letter - 'A' + 1);
    switch (letter) {
    case ',':
        return 27;
    case '.':
        return 28;
    case '/':
        return 29;
    case '_':
        return 30;
    case '@':
        return 31;
    default:
        return 0;
    }
}

uint64_t makeBasicTeds(uint32_t manufacturer, uint32_t model, char versionLetter, uint32_t versionNumber,
                       uint32_t serial)
{
    // Each shift is the sum of the widths before it: 14, 14 + 15 = 29, 29 + 5 = 34, 34 + 6 = 40.
    // The masks keep an oversized value out of the next field.
    return (uint64_t {manufacturer} & 0x3FFF) | (uint64_t {model} & 0x7FFF) << 14 |
           uint64_t {tedsLetterCode(versionLetter)} << 29 | (uint64_t {versionNumber} & 0x3F) << 34 |
           (uint64_t {serial} & 0xFFFFFF) << 40;
}

uint64_t parseTedsSerial(std::string_view hex)
{
    if (hex.empty())
        throw std::invalid_argument("Empty serial number");
    uint64_t serial = 0;
    // Digits beyond the last sixteen shift out at the top: the last eight bytes count.
    for (const char c : hex)
        serial = serial << 4 | static_cast<uint64_t>(checkedHexDigit(c, hex));
    return serial;
}

std::vector<uint8_t> tedsBytesFromHex(std::string_view hex)
{
    // Checked first, because the loop below reads hex[i + 1].
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("Odd number of hexadecimal digits in '" + std::string(hex) + "'");
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(checkedHexDigit(hex[i], hex) << 4 | checkedHexDigit(hex[i + 1], hex)));
    return bytes;
}

} // namespace teds
