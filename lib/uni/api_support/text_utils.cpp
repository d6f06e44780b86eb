#include "uni/api_support/text_utils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <istream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace uni {

namespace {

int lower(char c)
{
    return std::tolower(static_cast<unsigned char>(c));
}

bool sameNoCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Bytes that follow a lead byte, or -1 for a byte that cannot start a character.
int continuationCount(unsigned char byte)
{
    if (byte < 0x80)
        return 0;
    if ((byte & 0xE0) == 0xC0)
        return 1;
    if ((byte & 0xF0) == 0xE0)
        return 2;
    if ((byte & 0xF8) == 0xF0)
        return 3;
    return -1;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Code points of Windows-1252 at 0x80..0x9F; its undefined positions keep their own number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, char16_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

const char* xmlEntity(char c)
{
    switch (c) {
    case '\n': return "&#xA;";
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

} // namespace

std::string asciiLowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool equalsNoCase(const char* text, const char* prefix)
{
    if (text == prefix)
        return true;
    if (text == nullptr || prefix == nullptr)
        return false;
    // The text's terminator differs from any prefix character still to match.
    for (; *prefix != '\0'; ++text, ++prefix)
        if (lower(*text) != lower(*prefix))
            return false;
    return true;
}

bool endsWithNoCase(const char* text, const char* suffix)
{
    if (text == suffix)
        return true;
    if (text == nullptr || suffix == nullptr)
        return false;
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    return textLength >= suffixLength && sameNoCase(text + textLength - suffixLength, suffix, suffixLength);
}

bool containsNoCase(const char* text, const char* part)
{
    if (text == part || part == nullptr)
        return true;
    if (text == nullptr || *text == '\0')
        return false;
    const size_t textLength = std::strlen(text);
    const size_t partLength = std::strlen(part);
    for (size_t start = 0; start + partLength <= textLength; ++start)
        if (sameNoCase(text + start, part, partLength))
            return true;
    return false;
}

uint64_t boundedLength(const char* text, uint64_t max)
{
    return text == nullptr ? 0 : ::strnlen(text, max);
}

void trimTrailing(std::string& text, char ch)
{
    text.erase(text.find_last_not_of(ch) + 1);
}

void trimTrailingAny(std::string& text, std::string_view set)
{
    text.erase(text.find_last_not_of(set) + 1);
}

void trimLeadingAny(std::string& text, std::string_view set)
{
    text.erase(0, std::min(text.find_first_not_of(set), text.size()));
}

int skipWhitespace(std::istream& stream)
{
    constexpr std::string_view whitespace = " \t\v\r\n\f";
    int next = stream.peek();
    while (next != std::char_traits<char>::eof() && whitespace.find(static_cast<char>(next)) != whitespace.npos) {
        stream.get();
        next = stream.peek();
    }
    return next;
}

std::string::size_type nonUtf8Position(const std::string& text)
{
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const int more = continuationCount(static_cast<unsigned char>(text[i]));
        bool valid = more >= 0 && i + static_cast<size_t>(more) < size;
        for (int j = 1; valid && j <= more; ++j)
            valid = isContinuation(static_cast<unsigned char>(text[i + static_cast<size_t>(j)]));
        if (!valid) // the byte at i is >= 0x80, so the search ends at i at the latest
            return static_cast<size_t>(std::find_if(text.begin(), text.end(),
                                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
                                       text.begin());
        i += static_cast<size_t>(more) + 1;
    }
    return std::string::npos;
}

std::string cp1252ToUtf8(const std::string& text, std::string::size_type from)
{
    from = std::min(from, text.size());
    std::string out(text, 0, from);
    out.reserve(text.size() + (text.size() - from) * 2);
    for (size_t i = from; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t{byte});
    }
    return out;
}

bool ensureUtf8(std::string& text)
{
    const auto position = nonUtf8Position(text);
    if (position == std::string::npos)
        return true;
    text = cp1252ToUtf8(text, position);
    return false;
}

uint64_t utf8Length(const char* text)
{
    return utf8Length(text, std::numeric_limits<uint64_t>::max());
}

uint64_t utf8Length(const char* text, uint64_t limit)
{
    if (text == nullptr)
        return 0;
    uint64_t count = 0;
    for (uint64_t i = 0; i < limit && text[i] != '\0'; ++count) {
        const int more = continuationCount(static_cast<unsigned char>(text[i]));
        if (more < 0)
            throw std::runtime_error("Invalid utf-8 string");
        // Continuation bytes are only checked for the terminator, never read past it or the limit.
        for (int j = 1; j <= more && i + static_cast<uint64_t>(j) < limit; ++j)
            if (text[i + static_cast<uint64_t>(j)] == '\0')
                throw std::runtime_error("Invalid utf-8 string");
        i += static_cast<uint64_t>(more) + 1;
    }
    return count;
}

EscapedText::EscapedText(const std::ostringstream& stream) : storage_(stream.str()), text_(storage_)
{
}

EscapedText::EscapedText(const EscapedText& other)
    : storage_(other.storage_), text_(other.ownsText() ? std::string_view(storage_) : other.text_)
{
}

EscapedText::EscapedText(EscapedText&& other) noexcept
{
    *this = std::move(other);
}

EscapedText& EscapedText::operator=(const EscapedText& other)
{
    if (this != &other)
        *this = EscapedText(other);
    return *this;
}

EscapedText& EscapedText::operator=(EscapedText&& other) noexcept
{
    if (this == &other)
        return *this;
    const bool owned = other.ownsText();
    storage_ = std::move(other.storage_);
    text_ = owned ? std::string_view(storage_) : other.text_;
    other.storage_.clear();
    other.text_ = {};
    return *this;
}

EscapedText escapeXmlText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && xmlEntity(text[i]) == nullptr)
        ++i;
    if (i == text.size())
        return EscapedText(text);

    std::ostringstream out;
    size_t runStart = 0;
    for (; i < text.size(); ++i) {
        const char* entity = xmlEntity(text[i]);
        if (entity == nullptr)
            continue;
        out.write(text.data() + runStart, static_cast<std::streamsize>(i - runStart));
        out << entity;
        runStart = i + 1;
    }
    out.write(text.data() + runStart, static_cast<std::streamsize>(text.size() - runStart));
    return EscapedText(out);
}

} // namespace uni
