#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uni {

// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(const std::vector<uint8_t>& data);
// Throws boost::archive::iterators::dataflow_exception ("attempt to decode a value not in
// base64 char set") for a character outside the alphabet and "=", or for a text that leaves
// a single character after its groups of four. Every "=" anywhere in the text drops one byte
// from the end of the result.
std::vector<uint8_t> base64Decode(const std::string& text);

} // namespace uni
