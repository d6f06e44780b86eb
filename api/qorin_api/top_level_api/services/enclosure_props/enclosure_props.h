#pragma once

// The enclosure properties of the text interface ("EnclosureId<n>" and its "options"): the
// identity code, name, type, version, option word and entries, sync kind and the property
// document of an enclosure record. Each answers an API result code; an enclosure number that is
// not valid answers ERR_BOARD_NOT_FOUND and changes nothing.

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

// The direction a row does not offer: ERR_COMMAND_INVALID.
int32_t EnclosurePropNotSupported(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t EnclosurePropNotSupportedGet(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);

// The property document as text. The file form reads and writes only inside the system XML
// directory: a relative name without "..", no link as the file (ERR_PARAM_INVALID otherwise);
// a failed save answers ERR_INTERNAL_ERROR. The getter's sval names the file and stays.
int32_t SetEnclosurePropertiesXML_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosurePropertiesXML_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t SetEnclosurePropertiesXMLFile_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosurePropertiesXMLFile_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);

int32_t GetEnclosurePropertySync_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t GetEnclosureXMLKey_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
// Identity code and option word as hexadecimal ("{:08X}").
int32_t SetEnclosureName_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosureName_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t SetEnclosureOption_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosureOption_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t SetEnclosureDisplayName_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosureDisplayName_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
// Unsigned decimal texts; -1 reads for an absent type or version.
int32_t SetEnclosureType_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosureType_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t SetEnclosureVersion_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosureVersion_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
// Clears serial number and user data, then regenerates the property document from the listing.
int32_t SetEnclosureRegenXML_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t GetEnclosureMaxUserData_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);
int32_t GetEnclosureClear_Str(int32_t nEnclosureNo, int32_t nItemNo, std::string& sval);

// An option entry by its name: "Clear" removes all; the value is a signed 32-bit decimal text
// (else ERR_PARAM_INVALID) whose low 16 bits are stored. Reading an option without entry answers
// WARNING_UNMAPPABLE_VALUE and "", as does an entry without value words.
int32_t SetEnclosureOptionsItem_Str(const TargetPart& target, const TargetPart& item, const std::string& name,
                                    const std::string& value);
int32_t GetEnclosureOptionsItem_Str(const TargetPart& target, const TargetPart& item, const std::string& name,
                                    std::string& out);
