#pragma once

// The TEDS content of the simulated connection box: one built-in 29-byte image per sensor
// channel and the DS2431 chip that carries it in four checksummed pages.

#include "qorin_api/sim/one_wire/ds2431.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace qorin_api_sim::uart {

constexpr int kKm43TedsChannels = 10;
constexpr std::size_t kKm43TedsImageSize = 128;
constexpr uint64_t kKm43TedsSerialBase = 0xE74300;

// Basic TEDS (manufacturer 83, version letter A, serial 123456), 78 A4, the lower and the
// higher limit as little-endian floats, and a fixed tail.
constexpr std::array<std::string_view, kKm43TedsChannels> kKm43TedsImages = {
    "530001200440E20178A4000020C100002041098040A30729575B027000", // model 4, version 1
    "538001200840E20178A40000A0C00000A040098040A30729575B027000", // model 6, version 2
    "53800D200440E20178A4000090C000009040098040A30729575B027000", // model 54, version 1
    "53C00D200440E20178A4000090C000009040098040A30729575B027000", // model 55, version 1
    "534000200840E20178A442CF96BEBA6B2F40098040A30729575B027000", // model 1, version 2
    "53400D200440E20178A4333333C033333340098040A30729575B027000", // model 53, version 1
    "53400D200840E20178A4333333C033333340098040A30729575B027000", // model 53, version 2
    "53C00C200440E20178A4022B3FC0637F4140098040A30729575B027000", // model 51, version 1
    "53000D200440E20178A40000A0C00000A040098040A30729575B027000", // model 52, version 1
    "53C001200440E20178A4000000000000F040098040A30729575B027000", // model 7, version 1
};


// A DS2431 holding image bytes 0 to 123 in four 32-byte pages, each a checksum byte that
// makes the page sum to 0 followed by 31 image bytes; std::invalid_argument for a shorter
// image.
std::shared_ptr<ds2431::Device> createKM43TedsChip(uint64_t serialNumber, const std::vector<uint8_t>& image);

} // namespace qorin_api_sim::uart
