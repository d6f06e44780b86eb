#pragma once

#include <cstdint>
#include <string>

namespace gps {

// The NMEA 0183 checksum of a sentence: the XOR of the characters after the leading "$", line
// feeds and carriage returns, up to the first "*". Appends "*" when there is none, then the
// checksum as two upper-case hex digits, at the very end.
std::string appendNMEAChecksum(const std::string& text);

// The receiver's CRC-32 (reflected 0xEDB88320, start 0, no final inversion).
uint32_t receiverCrc32(const std::string& bytes);

// "*" and the CRC-32 of the characters after the leading "#" run up to the last "*" (to the
// end when there is none), as eight upper-case hex digits.
std::string appendCRC32(const std::string& text);

// What appendCRC32 covers of a text.
std::string crcCoveredPart(const std::string& text);

} // namespace gps
