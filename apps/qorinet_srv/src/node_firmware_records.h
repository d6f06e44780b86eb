#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qorinet_srv {

// The Internet checksum (RFC 1071) over bytes taken as little-endian 16-bit words; a last odd
// byte is a low byte. Zero bytes of any length give 0xFFFF.
uint16_t panelChecksum(const uint8_t* data, size_t length);

// EEPROM sections of the panel: 0 the system information record, 1 to 4 the four quarters of
// the enclosure image. Checksum areas: 0 system information, 1 enclosure image.
constexpr int kSystemInfoSection = 0;
constexpr size_t kSystemInfoSectionLength = 32;
constexpr int kFirstEnclosureSection = 1;
constexpr int kEnclosureSectionCount = 4;
constexpr size_t kEnclosureSectionLength = 128;
constexpr int kSystemInfoChecksumArea = 0;
constexpr int kEnclosureChecksumArea = 1;

// The node title as the panel stores it.
struct SystemInfoRecord {
    uint8_t zero[7];
    uint8_t titleLength;  // 0..kMaxTitleLength
    char title[20];
    uint8_t reserved[4];  // cleared after every read, before the checksum is computed

    static constexpr size_t kMaxTitleLength = 20;
};
static_assert(sizeof(SystemInfoRecord) == kSystemInfoSectionLength);
static_assert(offsetof(SystemInfoRecord, titleLength) == 7);
static_assert(offsetof(SystemInfoRecord, title) == 8);
static_assert(offsetof(SystemInfoRecord, reserved) == 28);

using SystemInfoImage = std::array<uint8_t, kSystemInfoSectionLength>;

// A record holding the first 20 bytes of the title, zero elsewhere.
SystemInfoImage buildSystemInfoRecord(std::string_view title);
// The title bytes of a record; a length byte above 20 is taken as 20, so only the record's own
// title bytes are ever read.
std::string systemInfoTitle(const SystemInfoImage& record);

} // namespace qorinet_srv
