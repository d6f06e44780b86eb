#pragma once

// Texts and elements shared by the chip models' state reports and messages.

#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace qorin_api_sim {

// The lowest `width` bits, most significant first: bitText(0x0C, 8) is "00001100".
std::string bitText(uint32_t value, int width);
// "0x18", "0x8": lower case, no leading zero.
std::string hexAddressText(uint8_t address);
// "0x18", "0x08": lower case, at least two digits.
std::string paddedHexAddressText(uint8_t address);
// "0CH", "69H".
std::string suffixHexAddressText(uint8_t address);

// printf's %#x: "0x14", and "0" for zero.
std::string alternateHexText(uint32_t value);

// Appends "Device" with "PartNumber" and "Address"; a null parent gives a null element.
pugi::xml_node appendDeviceElement(pugi::xml_node parent, const std::string& partNumber,
                                   const std::string& address);
// Appends an element holding the text.
pugi::xml_node appendTextElement(pugi::xml_node parent, const char* name, const std::string& text);
// Appends "Register" with one naming attribute and the value as `width` bits.
void appendRegisterElement(pugi::xml_node parent, const char* attribute, const std::string& attributeValue,
                           uint32_t value, int width);

} // namespace qorin_api_sim
