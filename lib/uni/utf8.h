#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace uni {

// Strict UTF-8 decoding: overlong forms, surrogates, code points above U+10FFFF and cut
// sequences are malformed. On malformed input returns false, and validPrefixBytes holds
// the length of the longest prefix of whole characters that decodes.
bool decodeUtf8(std::string_view text, std::u32string& decoded, std::size_t& validPrefixBytes);
// The character at text[at], strictly decoded: its length in bytes, or 0 when it is malformed.
std::size_t decodeUtf8Char(std::string_view text, std::size_t at, char32_t& codePoint);

// Code points that UTF-8 cannot carry (surrogates, above U+10FFFF) become U+FFFD.
std::string toUtf8(std::u32string_view text);
// Wide texts hold UTF-32 code points.
std::string toUtf8(std::wstring_view text);
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace uni
