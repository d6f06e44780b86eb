#pragma once

// The "SystemVersions" document of target "driver/api": one "Versions" element whose children
// ID0 (the library), ID1 (the kernel driver), ID2/ID3 (the enclosure identification, when it
// tells them) and ID4 to ID7 (the four listings) carry their versions as attributes.

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Not a row: the document is built from the library, the driver, the identification and the listings.
int32_t GetSystemVersions_Str(int32_t Item, int32_t SubItem, std::string& sval);
// Adds "Versions" and the entries to an empty document; ERR_INTERNAL_ERROR when "Versions"
// cannot be added, else the combined result of the entries ID2 to ID7.
int32_t buildVersionsDocument(pugi::xml_document& document);
// Appends "ID<number>" with one attribute per entry, in the map's (byte) order.
int32_t addVersionEntry(pugi::xml_node versions, int32_t number, const std::map<std::string, std::string>& entry);

// The enclosure identification's versions text. This system's identification has none (an
// empty text); tests put a text of their own in its place. Returns the previous source.
using EncIdentVersionsSource = std::function<std::string()>;
EncIdentVersionsSource setEncIdentVersionsSource(EncIdentVersionsSource source);
