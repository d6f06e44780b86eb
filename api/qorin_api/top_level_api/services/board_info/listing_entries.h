#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

// The listing documents of driver start-up handed to a client as XML text: board-form getters
// of the listing tables ("boardlisting/...", "enclosurelisting/..."); the numbers are not used.
// ERROR_BASEEEPROM_FILE_NULL (for every listing) and sval unchanged before start-up built the
// document. Documents are written raw with the declaration, nodes without.

int GetBaseEEPROMEntries_Str(int nBoardNo, int nChannelNo, std::string& sval);
// The base EEPROM entries reduced to the first entry of each base model.
int GetBaseEEPROMEntriesShort_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConEEPROMEntries_Str(int nBoardNo, int nChannelNo, std::string& sval);
// The key-to-name documents on one line: every carriage return and line feed a blank.
int GetKey2NameEntries_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetEncKey2NameEntries_Str(int nBoardNo, int nChannelNo, std::string& sval);
// The node "Peripherals/Key2Name"; an empty text when it is missing.
int GetPeripheralEntries_Str(int nBoardNo, int nChannelNo, std::string& sval);

// A new document "Entries" holding, in listing order, a copy of the first "Entries/BaseEEPROM"
// element of each distinct "BaseModel" (read as "%X" reads it: "0000000A" and "A" are one
// model); elements without the attribute, or whose attribute begins with no hexadecimal digit,
// are left out.
std::shared_ptr<pugi::xml_document> MakeShortBaseEEPROMEntries(const pugi::xml_document& listing);

// The whole enclosure listing and the cross-board sampling-rate listing; ERR_INTERNAL_ERROR
// while the driver holds none.
int GetEnclosureListingRaw_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetCrossBoardSamplingRates_Str(int nBoardNo, int nChannelNo, std::string& sval);
