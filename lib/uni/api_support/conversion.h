#pragma once

#include <concepts>
#include <cstdint>
#include <string>

// Integer <-> text conversions that never throw. Parsers store the value of a valid text, or
// else the default, and answer whether the text was valid; a valid number followed by
// anything else is invalid and no white space is skipped unless stated. Decimal formatters
// store the text and answer true, or store the fall-back and answer false.
namespace uni {

// Optional sign, then decimal digits; the value must fit the type.
bool parseInt8(const std::string& text, int8_t& out, int8_t defaultValue);
bool parseInt8(const std::string& text, char& out, char defaultValue);
// A "-" negates in 16-bit unsigned arithmetic, so only "-0" (and "-00"...) survives.
bool parseUInt8(const std::string& text, uint8_t& out, uint8_t defaultValue);
bool parseInt16(const std::string& text, int16_t& out, int16_t defaultValue);
bool parseInt32(const std::string& text, int32_t& out, int32_t defaultValue);
bool parseInt64(const std::string& text, long& out, long defaultValue);
bool parseInt64(const std::string& text, long long& out, long long defaultValue);
// Decimal digits only, no sign.
bool parseUInt16(const std::string& text, uint16_t& out, uint16_t defaultValue);
bool parseUInt32(const std::string& text, uint32_t& out, uint32_t defaultValue);
bool parseUInt64(const std::string& text, unsigned long& out, unsigned long defaultValue);
bool parseUInt64(const std::string& text, unsigned long long& out, unsigned long long defaultValue);

// Hexadecimal as a standard stream reads it: leading white space, a sign and a "0x" prefix
// are accepted; the whole text must be read. A null C string is invalid.
bool parseHexInt8(const std::string& text, int8_t& out, int8_t defaultValue);
bool parseHexInt8(const char* text, int8_t& out, int8_t defaultValue);
bool parseHexInt8(const std::string& text, char& out, char defaultValue);
bool parseHexInt8(const char* text, char& out, char defaultValue);
bool parseHex16(const std::string& text, uint8_t& out, uint8_t defaultValue);
bool parseHex16(const char* text, uint8_t& out, uint8_t defaultValue);

// Hexadecimal digits with an optional "0x"/"0X" prefix, no sign, at most eight significant
// digits, then the range of the target: 0..0x7FFF, 0..0xFFFF, 0..0x7FFFFFFF, 0..0xFFFFFFFF.
bool parseHexInt16(const std::string& text, int16_t& out, int16_t defaultValue);
bool parseHexUInt16(const std::string& text, uint16_t& out, uint16_t defaultValue);
bool parseHexInt32(const std::string& text, int32_t& out, int32_t defaultValue);
bool parseHexOrDecimal32(const std::string& text, uint32_t& out, uint32_t defaultValue);
// Only 32-bit values, like parseHexOrDecimal32.
bool parseHexUInt64(const std::string& text, unsigned long& out, unsigned long defaultValue);
bool parseHexUInt64(const std::string& text, unsigned long long& out, unsigned long long defaultValue);

// Decimal text without leading zeros or plus sign; 8-bit values print as numbers.
bool int8ToString(int8_t value, std::string& out, const std::string& fallback);
bool int8ToString(char value, std::string& out, const std::string& fallback);
bool uint8ToString(uint8_t value, std::string& out, const std::string& fallback);
bool int16ToString(int16_t value, std::string& out, const std::string& fallback);
bool uint16ToString(uint16_t value, std::string& out, const std::string& fallback);
bool intToString(int32_t value, std::string& out, const std::string& fallback);
bool uintToString(uint32_t value, std::string& out, const std::string& fallback);
bool int64ToString(long value, std::string& out, const std::string& fallback);
bool int64ToString(long long value, std::string& out, const std::string& fallback);
bool uint64ToString(unsigned long value, std::string& out, const std::string& fallback);
bool uint64ToString(unsigned long long value, std::string& out, const std::string& fallback);

// Lower-case hexadecimal digits without prefix or leading zeros.
std::string toString(uint32_t value);
std::string toString(uint64_t value);
// Other integers: values up to 32 bits print as their 32-bit pattern.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, uint32_t> && !std::same_as<T, uint64_t>)
std::string toString(T value)
{
    if constexpr (sizeof(T) <= sizeof(uint32_t))
        return toString(static_cast<uint32_t>(value));
    else
        return toString(static_cast<uint64_t>(value));
}

} // namespace uni
