#pragma once

// Lookups in the listing documents of the document cache: a board's or an enclosure's KEY
// element in the "Key2Name" sections, the board name derived from it, and the property
// template of a given version.

#include <pugixml.hpp>

#include <cstdint>
#include <mutex>
#include <string>

struct Key2NameResult {
    bool found = false;
    pugi::xml_node node; // the KEY element of the shared board listing
    std::string name;
    std::string FamilyName;
    std::string Type;
    std::string ConBv;
    std::string DisplayName;
};

// Serialises every key2Name with the "-UNKNOWN" write into the shared board listing: boards
// initialise in parallel. Lock order: the board merge lock before this one.
std::mutex& key2NameMutex();

// Takes key2NameMutex.
Key2NameResult key2Name(uint32_t dwBaseModelNumber, uint32_t dwBaseVersion, uint32_t dwConnectorPanel,
                        uint32_t feature_set);
// The same for a caller that holds key2NameMutex already.
Key2NameResult key2NameLocked(uint32_t dwBaseModelNumber, uint32_t dwBaseVersion, uint32_t dwConnectorPanel,
                              uint32_t feature_set);

// The KEY below root/Key2Name whose attributes equal the texts and whose BaseVersion agrees
// with the base version in bits 0xFF000; feature set "FFFFFFFF" (any case) is not compared.
// Empty when none, or when the base version text does not read as a hexadecimal number.
pugi::xml_node Key2NodeBoard(const pugi::xml_node& root, const std::string& conModel, const std::string& baseModel,
                             const std::string& baseVersion, const std::string& featureSet);

// The enclosure's KEY (EncName = its identity as 8 hexadecimal digits) in the enclosure
// listing, else the default enclosure's KEY "01FFFFF0"; empty when neither exists. Throws
// "Singleton not instantiated" without the enclosure manager.
pugi::xml_node Key2NodeEnclosure(int nEnclosureNo);

// Whether the board's base model has a KEY naming a connector board (ConModel other than
// "FFFFFFFF", or none given).
bool LookupKey2Name(int nBoardNo);
// Whether the board listing has a KEY of the board's base model with that connector model
// (FFFFFFFF: none), the pair by which the board is named; false without listing.
bool listsConnectorModel(int nBoardNo, uint32_t conModel);

// "PropertyTemplate" below the board listing's root; empty without listing or template.
pugi::xml_node GetPropertyTemplateNode();
// The template's "BoardProperty/Properties" whose Version is the number as "%05X"; -1 asks for
// the highest version present. Empty when none.
pugi::xml_node FindPropertiesVersion(int version);
