#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace math_expr {

// Strict UTF-8 decoding: overlong forms, surrogates, code points above U+10FFFF and cut
// sequences are malformed. On malformed input returns false, and validPrefixBytes holds
// the length of the longest prefix of whole characters that decodes.
bool decodeUtf8(std::string_view text, std::u32string& decoded, std::size_t& validPrefixBytes);

// Code points that UTF-8 cannot carry (surrogates, above U+10FFFF) become U+FFFD.
std::string toUtf8(std::u32string_view text);

} // namespace math_expr
