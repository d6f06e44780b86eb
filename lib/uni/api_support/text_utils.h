#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace uni {

// Case-insensitive tests of C strings (the C library's tolower, byte by byte).
// Same pointer: true. A null argument: false, except a null part for containsNoCase.
bool equalsNoCase(const char* text, const char* prefix); // prefix test: text may be longer
bool endsWithNoCase(const char* text, const char* suffix);
bool containsNoCase(const char* text, const char* part); // false for an empty text

// The text with A to Z turned to a to z and every other byte as it is, whatever the locale:
// UTF-8 names keep their bytes.
std::string asciiLowerCase(std::string_view text);

// Characters before the terminator, at most max; 0 for null. Reads no more than max bytes.
uint64_t boundedLength(const char* text, uint64_t max);

void trimTrailing(std::string& text, char ch);
void trimTrailingAny(std::string& text, std::string_view set);
void trimLeadingAny(std::string& text, std::string_view set);

// Discards spaces, tabs, vertical tabs, carriage returns, line and form feeds; returns the next
// character without taking it (the end-of-file value at the end).
int skipWhitespace(std::istream& stream);

// npos when the text has the byte structure of UTF-8 (an empty text has), otherwise the
// position of its first byte >= 0x80.
std::string::size_type nonUtf8Position(const std::string& text);
// The first `from` bytes unchanged, every later byte read as Windows-1252 and written as UTF-8.
std::string cp1252ToUtf8(const std::string& text, std::string::size_type from);
// True for UTF-8 text; otherwise converts it from its first non-ASCII byte on and answers false.
bool ensureUtf8(std::string& text);

// UTF-8 characters before the terminator (0 for null); throws std::runtime_error "Invalid
// utf-8 string" at a byte that cannot start a character, or at a character cut short by the
// terminator.
uint64_t utf8Length(const char* text);
// The same, counting only characters that start within the first `limit` bytes; no byte at
// or beyond `limit` is read.
uint64_t utf8Length(const char* text, uint64_t limit);

// Text escaped for XML. Refers to the caller's input when nothing had to be escaped, which
// must then outlive it; otherwise owns the escaped text.
class EscapedText {
public:
    explicit EscapedText(std::string_view input) : text_(input) {}
    explicit EscapedText(const std::ostringstream& stream);
    EscapedText(const EscapedText& other);
    EscapedText(EscapedText&& other) noexcept;
    EscapedText& operator=(const EscapedText& other);
    EscapedText& operator=(EscapedText&& other) noexcept;

    std::string_view view() const { return text_; }

private:
    bool ownsText() const { return text_.data() == storage_.data() && !storage_.empty(); }

    std::string storage_;
    std::string_view text_;
};

// Line feed, ", &, ', < and > become entities; everything else, CR and tab included, stays.
EscapedText escapeXmlText(std::string_view text);

} // namespace uni
