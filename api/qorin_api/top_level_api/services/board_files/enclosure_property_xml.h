#pragma once

// The property document of one enclosure: its listing entry, the identity and options read
// from its EEPROM and the PCI location of its controller, saved as "Enc<n>_Properties.xml" in
// the system XML directory.

#include <pugixml.hpp>

#include <memory>

// Null, with an error logged, for an invalid index or a listing that lacks what the document
// needs. An enclosure that holds its document gets that one back (saved again); the default
// enclosure 64 is built anew on every call. Throws "Singleton not instantiated" without the
// enclosure manager.
std::shared_ptr<pugi::xml_document> GenerateEnclosurePropertyXML(int nEnclosureNo);
// A failed write is not reported.
void SaveEnclosurePropertyXML(const std::shared_ptr<pugi::xml_document>& document, int nEnclosureNo);
