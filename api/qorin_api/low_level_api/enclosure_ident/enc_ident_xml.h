#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"

#include <pugixml.hpp>

#include <cstddef>

// An enclosure identity as the "EncIdentData" element that a controller board's base EEPROM
// carries for its enclosure: written by the enclosure's StoreData, read back when the board is
// rebuilt. Reader and writer share one encoding (the identity code and serial number in
// hexadecimal, the other numbers in decimal, the user data one character code a word), so that
// an identity read from the element and written again is the same element.

// The longest enclosure name the node keeps (its display name): no EEPROM field holds it, and
// the element carries it whole.
inline constexpr size_t kEncIdentLongestName = 64;

// The record as an "EncIdentData" element replacing the document's content; false, the
// document untouched, for user data longer than the record's area holds.
bool encIdentDataToXml(const EncIdentData& record, pugi::xml_document& document);

// The record an "EncIdentData" element describes. "EncName" and "SerialNumber" read as
// hexadecimal (a "0x" prefix allowed), "EncType", "EncVersion", "BusNumber" and "DevNumber"
// as signed decimal (or an unsigned 32-bit number, as its pattern), the others as unsigned
// decimal; a value that does not read, or is absent, gives 0. Each "A" of an option's
// "Array" is a word (truncated to 16 bits); each "A" of "UserData/Array" the code of one
// character, 1 to 127 (another is no character and is left out).
EncIdentData encIdentDataFromXml(const pugi::xml_node& element);

// Whether the element is the one encIdentDataToXml writes of `record`: the same names,
// attributes, texts and order, nothing more. Work linear in the element's size.
bool isEncIdentDataXmlOf(const pugi::xml_node& element, const EncIdentData& record);
