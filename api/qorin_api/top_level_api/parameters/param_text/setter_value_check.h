#pragma once

// The one check of every text a caller hands the library's setters (the structure and XML text
// calls), so that no document the library prints later holds what a strict parser refuses.

#include <cstddef>
#include <cstdint>
#include <string>

// The longest value a setter takes. A whole document is one value (a board's EEPROM document,
// an enclosure's document): the catalogue's fullest board property document is 141 KB as text,
// nearly thirty times below this bound, which is as much as the XML set lets one document hold
// in names and values. A longer value (a request may carry 16 MiB) is refused before anything
// parses it, so that refusing it costs the node little.
inline constexpr size_t kMaxSetterValueBytes = 4U << 20U;

// A value is taken when it is at most kMaxSetterValueBytes long, is XML text and, when it parses
// as an XML document (as the setters that take one parse it: pugixml's default options, the
// value read as UTF-8), when a strict parser reads that document, with namespace processing or
// without: it holds no name or text such a parser refuses, no name whose namespace no
// declaration in it gives, no declaration such a parser refuses, no repeated attribute, and
// refers neither to U+0000, at which a parse would cut its text, nor to an entity other than
// XML's predefined ones, which a parse keeps as the value spells it. ERR_NONE, or
// ERR_PARAM_INVALID with an error record that says what is wrong.
int32_t checkSetterValue(const std::string& value);
