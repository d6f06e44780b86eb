/*
 * Converts bytes to base64 text and back. Encoding takes three bytes at a time and pads the last
 * group; decoding shifts characters through a bit accumulator, using a table built at compile time
 * from the same alphabet.
 */
#include "uni/api_support/base64.h"

#include <boost/archive/iterators/dataflow_exception.hpp>

#include <algorithm>
#include <array>

namespace uni {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> decodingTable()
{
    std::array<uint8_t, 256> table{};
    table.fill(kInvalid);
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    // Padding counts as six zero bits, so it passes the validity test; the bytes it makes are
    // taken off at the end.
    table['='] = 0;
    return table;
}

constexpr auto kDecoding = decodingTable();

[[noreturn]] void rejectText()
{
    using boost::archive::iterators::dataflow_exception;
    throw dataflow_exception(dataflow_exception::invalid_base64_character);
}

} // namespace

std::string base64Encode(const std::vector<uint8_t>& data)
{
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += kAlphabet[(group >> 6) & 0x3F];
        text += kAlphabet[group & 0x3F];
    }
    const size_t rest = data.size() - i;
    if (rest != 0) {
        // One byte left gives two characters and two "=", two bytes give three and one; missing
        // bytes count as zero.
        const uint32_t group = (uint32_t{data[i]} << 16) | (rest == 2 ? uint32_t{data[i + 1]} << 8 : 0);
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::vector<uint8_t> base64Decode(const std::string& text)
{
    // One character over holds only six bits, too few for a byte.
    if (text.size() % 4 == 1)
        rejectText();
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    uint32_t bits = 0;
    int bitCount = 0;
    size_t padding = 0;
    for (const char c : text) {
        const uint8_t value = kDecoding[static_cast<uint8_t>(c)];
        if (value == kInvalid)
            rejectText();
        padding += c == '=';
        bits = (bits << 6) | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    // "QQ==" yields 41, 00, 00 in hex and loses two bytes, leaving "A"; the minimum covers texts
    // with more padding than bytes, such as "====" with three.
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(std::min(padding, bytes.size())), bytes.end());
    return bytes;
}

} // namespace uni
