#pragma once

// The enclosure properties of the text interface ("EnclosureId<n>" and its "options") that
// are not one field of the enclosure record: the property document, the listing's key, the
// regeneration, the user data size and the option entries; the fields are rows of the
// enclosure family (enclosure_frame.h). Each answers an API result code; an enclosure number
// that is not valid answers ERR_BOARD_NOT_FOUND and changes nothing.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The number alone when it lies below the enclosure count; else ERR_ENCLOSURE_NO_NOT_VALID and
// an empty list.
int32_t GetEnclosureIndexList(std::vector<int32_t>* list, int32_t nEnclosureNo, int32_t nItemNo);
// A copy of the enclosure's KEY element of the enclosure listing; null without one.
std::shared_ptr<pugi::xml_document> GetEnclosureKeyDocument(int nEnclosureNo);

// The property document as text, printed once through xpugi: linear in it. The file form reads
// and writes only inside the system XML directory: a relative name without "..", no link as the
// file (ERR_PARAM_INVALID otherwise);
// a failed save answers ERR_INTERNAL_ERROR. The getter's sval names the file and stays. A
// document nested deeper than a client's may (xpugi::kMaxClientDepth) is refused with
// ERR_PARAM_INVALID, and the enclosure keeps its own.
// Not rows: a document is parsed, loaded or saved, not a field stored.
int32_t SetEnclosurePropertiesXML_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosurePropertiesXML_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t SetEnclosurePropertiesXMLFile_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosurePropertiesXMLFile_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);

// Not a row: the key is the enclosure listing's element, copied, not a field of the record.
int32_t GetEnclosureXMLKey_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
// Clears serial number and user data, then regenerates the property document from the listing.
// Not a row: it changes two fields and the manager's document, and stores no text.
int32_t SetEnclosureRegenXML_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
// Not a row: the size is the identification's, asked by number, and its failure is passed on.
int32_t GetEnclosureMaxUserData_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);

// An option entry by its name: "Clear" removes all; the value is a signed 32-bit decimal text
// (else ERR_PARAM_INVALID) whose low 16 bits are stored. Reading an option without entry answers
// WARNING_UNMAPPABLE_VALUE and "", as does an entry without value words.
// Not rows: the entry is found or added by the name the client wrote.
int32_t SetEnclosureOptionsItem_Str(const TargetPart& target, const TargetPart& item, const std::string& name,
                                    const std::string& value);
int32_t GetEnclosureOptionsItem_Str(const TargetPart& target, const TargetPart& item, const std::string& name,
                                    std::string& out);
