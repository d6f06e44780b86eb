#pragma once

#include <pugixml.hpp>

#include <memory>
#include <cstdint>
#include <string>

// The listing documents of driver start-up handed to a client as XML text: board-form getters
// of the listing tables ("boardlisting/...", "enclosurelisting/..."); the numbers are not used.
// ERROR_BASEEEPROM_FILE_NULL (for every listing) and sval unchanged before start-up built the
// document. Documents are written raw with the declaration, nodes without.

// The whole listings, as their rows' selector names them: the base and connector EEPROM
// entries, the key-to-name documents (answered on one line: every carriage return and line
// feed a blank), the whole enclosure listing and the cross-board sampling-rate listing.
enum BoardListingKind : int32_t {
    kListingBaseEeprom,
    kListingConEeprom,
    kListingKey2Name,
    kListingEncKey2Name,
    kListingEnclosure,
    kListingSamplingRates,
    kListingPeripheral,
};

// The listing's text into sval: 0, or `missing` while start-up has not built it.
int answerListing(int32_t listing, bool oneLine, std::string& sval, int missing);
// The first element at the path of the listing, the same way; an empty text when it is missing.
int answerListingNode(int32_t listing, const char* path, std::string& sval, int missing);

// Not a row: the base EEPROM entries reduced to the first entry of each base model.
int GetBaseEEPROMEntriesShort_Str(int nBoardNo, int nChannelNo, std::string& sval);

// A new document "Entries" holding, in listing order, a copy of the first "Entries/BaseEEPROM"
// element of each distinct "BaseModel" (read as "%X" reads it: "0000000A" and "A" are one
// model); elements without the attribute, or whose attribute begins with no hexadecimal digit,
// are left out.
std::shared_ptr<pugi::xml_document> MakeShortBaseEEPROMEntries(const pugi::xml_document& listing);
