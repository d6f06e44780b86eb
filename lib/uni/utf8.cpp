/*
 * Converts between UTF-8 bytes and code points one character at a time. decodeUtf8 walks the text
 * by the lengths decodeUtf8Char returns and stops at the first 0, while both toUtf8 overloads pass
 * each character to appendUtf8. Decoding refuses bad input and encoding replaces it, so only
 * decoding reports failure.
 */
#include "uni/utf8.h"

#include <cstdint>

namespace uni {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

// Needs at < text.size(), since the lead byte is read without a check. codePoint is written only
// on success.
std::size_t decodeUtf8Char(std::string_view text, std::size_t at, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // C0 and C1 could only begin overlong forms, and F5 upward only values above U+10FFFF, so they
    // end in the last branch together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte))
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    // The lead byte alone does not rule out E0 80 80, which gives 0, below 0x800, nor ED A0 80,
    // which gives the surrogate U+D800.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

void appendUtf8(std::string& out, char32_t c)
{
    // The replacement takes the three-byte branch below and is written as EF BF BD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool decodeUtf8(std::string_view text, std::u32string& decoded, std::size_t& validPrefixBytes)
{
    decoded.clear();
    // A character takes at least one byte, so the byte count is an upper bound on the code points.
    decoded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8Char(text, at, codePoint);
        if (length == 0) {
            // Every longer prefix holds this malformed or cut sequence.
            validPrefixBytes = at;
            return false;
        }
        decoded.push_back(codePoint);
        at += length;
    }
    validPrefixBytes = at;
    return true;
}

std::string toUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        appendUtf8(out, c);
    return out;
}

std::string toUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text)
        appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

} // namespace uni
