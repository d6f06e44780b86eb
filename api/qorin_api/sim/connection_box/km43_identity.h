#pragma once

// The identity image of the simulated connection box in its EEPROM: the magic, the length of
// the XML text and the text, which names the box by its brand variant.

#include <cstdint>
#include <string>
#include <vector>

namespace qorin_api_sim::uart {

constexpr uint32_t kKm43IdentityMagic = 0x000D43E7;
constexpr std::size_t kKm43EepromSize = 0x4000;

// Variant 0 "KM43D", 1 the second brand; any other variant leaves the names out.
std::string km43IdentityXml(int32_t variant);
// Magic and length little-endian, then the text; std::length_error when it would not fit the
// EEPROM.
std::vector<uint8_t> km43IdentityImage(int32_t variant);

} // namespace qorin_api_sim::uart
