/*
 * Turns text into integers and integers into text, with no exception for bad input: each parser
 * returns whether it succeeded and writes the default on failure. The public functions are thin
 * calls to a few templates, which read into a wide type, test the target's range and finish in
 * store. Three readers differ in what they accept: decimal with from_chars, hexadecimal through a
 * stream, and hexadecimal with an optional 0x prefix. Apart from blanks that the stream skips in
 * front, the whole text has to be consumed.
 */
#include "uni/api_support/conversion.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace uni {

namespace {

// Sign and magnitude are kept apart, so one reader serves signed and unsigned targets of up to 64
// bits.
struct Decimal {
    bool negative = false;
    uint64_t magnitude = 0;
};

// Accepts the text only if digits fill it to the end; empty text, a lone sign, blanks and
// magnitudes beyond 64 bits fail.
bool readDecimal(const std::string& text, bool allowSign, Decimal& result)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (allowSign && first != last && (*first == '+' || *first == '-')) {
        result.negative = *first == '-';
        ++first;
    }
    // An unsigned target makes from_chars refuse any sign, so "+-1" stays invalid.
    const auto [end, error] = std::from_chars(first, last, result.magnitude);
    return first != last && error == std::errc() && end == last;
}

// The common last step: out is written in either case, so a failed parse never leaves the caller's
// old value in it.
template <class T>
bool store(bool valid, T value, T& out, T defaultValue)
{
    out = valid ? value : defaultValue;
    return valid;
}

template <std::signed_integral T>
bool parseSigned(const std::string& text, T& out, T defaultValue)
{
    Decimal decimal;
    // The negative side reaches one further: for int8_t largest is 127, so "-128" passes and "128"
    // does not.
    const uint64_t largest = static_cast<uint64_t>(std::numeric_limits<T>::max());
    const bool valid = readDecimal(text, true, decimal) &&
                       decimal.magnitude <= (decimal.negative ? largest + 1 : largest);
    // Modular conversion: a magnitude of max + 1 becomes the type's minimum.
    const T value = decimal.negative ? static_cast<T>(0 - decimal.magnitude) : static_cast<T>(decimal.magnitude);
    return store(valid, value, out, defaultValue);
}

template <std::unsigned_integral T>
bool parseUnsigned(const std::string& text, T& out, T defaultValue, bool allowSign = false)
{
    Decimal decimal;
    // A minus sign is accepted for zero alone: with allowSign "-0" gives 0, while "-5" fails.
    const bool valid = readDecimal(text, allowSign, decimal) &&
                       decimal.magnitude <= std::numeric_limits<T>::max() &&
                       !(decimal.negative && decimal.magnitude != 0);
    return store(valid, static_cast<T>(decimal.magnitude), out, defaultValue);
}

// Read as a standard stream reads hexadecimal into Wide, then the target's range applies.
template <class Wide, class T>
bool parseHexStream(const std::string& text, T& out, T defaultValue)
{
    // Wide must be larger than a char type, because a stream reads int8_t and uint8_t as single
    // characters, not as numbers. For int8_t "7F" gives 127, while "80" is read as 128 and fails
    // the range test instead of wrapping to -128.
    Wide value = 0;
    std::istringstream in(text);
    in >> std::hex >> value;
    // The next character must be the end, so "7F" with a blank behind it fails although the number
    // itself was read.
    const bool valid = !in.fail() && in.rdbuf()->sgetc() == std::char_traits<char>::eof() &&
                       value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
    return store(valid, static_cast<T>(value), out, defaultValue);
}

template <class Wide, class T>
bool parseHexStream(const char* text, T& out, T defaultValue)
{
    // Tested first, since a std::string must not be built from a null pointer.
    if (text == nullptr)
        return store(false, defaultValue, out, defaultValue);
    return parseHexStream<Wide>(std::string(text), out, defaultValue);
}

// The digits are base 16 with or without the prefix: "10" and "0x10" both give 16. from_chars
// knows no prefix, and no sign for an unsigned target, so the prefix is stepped over here and "-1"
// fails, as do a bare "0x" and values above 32 bits.
bool readPrefixedHex(const std::string& text, uint32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        first += 2;
    const auto [end, error] = std::from_chars(first, last, value, 16);
    return first != last && error == std::errc() && end == last;
}

template <class T>
bool parsePrefixedHex(const std::string& text, T& out, T defaultValue, uint32_t largest)
{
    // Read into 32 bits whatever the width of T, so largest has to lie within T's range for the
    // cast to keep the value.
    uint32_t value = 0;
    const bool valid = readPrefixedHex(text, value) && value <= largest;
    return store(valid, static_cast<T>(value), out, defaultValue);
}

// The plain char forms are the signed 8-bit parsers under another type.
template <class Parse>
bool asChar(char& out, char defaultValue, Parse parse)
{
    int8_t value = 0;
    const bool valid = parse(value, static_cast<int8_t>(defaultValue));
    // Copied in either case, since a failed parse has left the default in value.
    out = static_cast<char>(value);
    return valid;
}

template <std::integral T>
bool formatDecimal(T value, std::string& out, const std::string& fallback)
{
    // The longest 64-bit values take 20 characters, sign included.
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) {
        out = fallback;
        return false;
    }
    out.assign(text, end);
    return true;
}

// Lower case without prefix or leading zeros: 255 gives "ff" and 0 gives "0".
template <std::unsigned_integral T>
std::string formatHex(T value)
{
    char text[16];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, 16);
    (void)error; // 16 digits take every 64-bit value
    return std::string(text, end);
}

} // namespace

bool parseInt8(const std::string& text, int8_t& out, int8_t defaultValue) { return parseSigned(text, out, defaultValue); }
bool parseInt16(const std::string& text, int16_t& out, int16_t defaultValue) { return parseSigned(text, out, defaultValue); }
bool parseInt32(const std::string& text, int32_t& out, int32_t defaultValue) { return parseSigned(text, out, defaultValue); }
// long and long long are distinct types even where both have 64 bits, so each needs its own
// overload for the reference to bind.
bool parseInt64(const std::string& text, long& out, long defaultValue) { return parseSigned(text, out, defaultValue); }
bool parseInt64(const std::string& text, long long& out, long long defaultValue) { return parseSigned(text, out, defaultValue); }

bool parseInt8(const std::string& text, char& out, char defaultValue)
{
    // The int8_t reference picks the signed overload, so this does not call itself.
    return asChar(out, defaultValue, [&](int8_t& value, int8_t fallback) { return parseInt8(text, value, fallback); });
}

bool parseUInt8(const std::string& text, uint8_t& out, uint8_t defaultValue)
{
    // Unlike the wider unsigned parsers this one allows a sign, so "+5" gives 5 here and the
    // default there.
    return parseUnsigned(text, out, defaultValue, true);
}

bool parseUInt16(const std::string& text, uint16_t& out, uint16_t defaultValue) { return parseUnsigned(text, out, defaultValue); }
bool parseUInt32(const std::string& text, uint32_t& out, uint32_t defaultValue) { return parseUnsigned(text, out, defaultValue); }
bool parseUInt64(const std::string& text, unsigned long& out, unsigned long defaultValue) { return parseUnsigned(text, out, defaultValue); }
bool parseUInt64(const std::string& text, unsigned long long& out, unsigned long long defaultValue) { return parseUnsigned(text, out, defaultValue); }

bool parseHexInt8(const char* text, int8_t& out, int8_t defaultValue) { return parseHexStream<int16_t>(text, out, defaultValue); }
bool parseHexInt8(const std::string& text, int8_t& out, int8_t defaultValue) { return parseHexStream<int16_t>(text, out, defaultValue); }

bool parseHexInt8(const char* text, char& out, char defaultValue)
{
    return asChar(out, defaultValue, [&](int8_t& value, int8_t fallback) { return parseHexInt8(text, value, fallback); });
}

bool parseHexInt8(const std::string& text, char& out, char defaultValue)
{
    return asChar(out, defaultValue, [&](int8_t& value, int8_t fallback) { return parseHexInt8(text, value, fallback); });
}

bool parseHex16(const char* text, uint8_t& out, uint8_t defaultValue) { return parseHexStream<uint16_t>(text, out, defaultValue); }
bool parseHex16(const std::string& text, uint8_t& out, uint8_t defaultValue) { return parseHexStream<uint16_t>(text, out, defaultValue); }

// The bound is the largest positive value, so "0x8000" fails instead of turning into -32768.
bool parseHexInt16(const std::string& text, int16_t& out, int16_t defaultValue) { return parsePrefixedHex(text, out, defaultValue, 0x7FFF); }
bool parseHexUInt16(const std::string& text, uint16_t& out, uint16_t defaultValue) { return parsePrefixedHex(text, out, defaultValue, 0xFFFF); }
bool parseHexInt32(const std::string& text, int32_t& out, int32_t defaultValue) { return parsePrefixedHex(text, out, defaultValue, 0x7FFFFFFF); }
bool parseHexOrDecimal32(const std::string& text, uint32_t& out, uint32_t defaultValue) { return parsePrefixedHex(text, out, defaultValue, 0xFFFFFFFF); }
bool parseHexUInt64(const std::string& text, unsigned long& out, unsigned long defaultValue) { return parsePrefixedHex(text, out, defaultValue, 0xFFFFFFFF); }
bool parseHexUInt64(const std::string& text, unsigned long long& out, unsigned long long defaultValue) { return parsePrefixedHex(text, out, defaultValue, 0xFFFFFFFF); }

bool int8ToString(int8_t value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
// The cast selects the int8_t overload and prints the number, 'A' as "65".
bool int8ToString(char value, std::string& out, const std::string& fallback) { return int8ToString(static_cast<int8_t>(value), out, fallback); }
bool uint8ToString(uint8_t value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool int16ToString(int16_t value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool uint16ToString(uint16_t value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool intToString(int32_t value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool uintToString(uint32_t value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool int64ToString(long value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool int64ToString(long long value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool uint64ToString(unsigned long value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }
bool uint64ToString(unsigned long long value, std::string& out, const std::string& fallback) { return formatDecimal(value, out, fallback); }

std::string toString(uint32_t value) { return formatHex(value); }
std::string toString(uint64_t value) { return formatHex(value); }

} // namespace uni
