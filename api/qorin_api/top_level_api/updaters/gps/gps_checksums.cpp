/*
 * Computes the checksums that protect receiver commands and appends them as hex text, leaving the
 * command itself unchanged.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_checksums.h"

#include "uni/api_support/crc.h"

#include <fmt/format.h>

#include <algorithm>

namespace gps {

// "$AB" gives 0x41 ^ 0x42 = 0x03 and so "$AB*03". A line end after the first character would be
// summed too, so it belongs after the checksum.
std::string appendNMEAChecksum(const std::string& text)
{
    const size_t first = text.find_first_not_of("$\n\r");
    const size_t star = text.find('*');
    uint8_t sum = 0;
    if (first != std::string::npos)
        for (size_t i = first; i < text.size() && i < star; ++i)
            sum ^= static_cast<uint8_t>(text[i]);
    return text + (star == std::string::npos ? "*" : "") + fmt::format("{:02X}", sum);
}

uint32_t receiverCrc32(const std::string& bytes)
{
    uint32_t crc = 0;
    uni::crc32UpdateBlock(crc, bytes.data(), bytes.size());
    return crc;
}

std::string crcCoveredPart(const std::string& text)
{
    // For a text of nothing but "#", the minimum turns "not found" into the text's length, and the
    // covered part is empty.
    const size_t first = std::min(text.find_first_not_of('#'), text.size());
    const size_t star = text.rfind('*');
    const size_t end = star == std::string::npos || star < first ? text.size() : star;
    return text.substr(first, end - first);
}

std::string appendCRC32(const std::string& text)
{
    return text + fmt::format("*{:08X}", receiverCrc32(crcCoveredPart(text)));
}

} // namespace gps
