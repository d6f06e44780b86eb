#pragma once

// The board and enclosure documents a client has written into a file it names, and the
// configuration and EEPROM files it names for loading; where such a name leads is the rule of
// log/client_file_paths.h.

#include <pugixml.hpp>

#include <cstdint>
#include <string>

// Configuration and EEPROM files larger than this are refused before parsing.
inline constexpr uintmax_t kMaxBoardXmlFileBytes = 8U << 20U;

// Writes the node (a document: all of it) without declaration into the XML file the client
// names: 0; the refusal of the client's file rule, nothing written (ERR_PARAM_INVALID for the
// name, ERROR_COULD_NOT_WRITE_COMPONENT_PATH past the client folder's bound); ERR_INTERNAL_ERROR
// when it was not written.
int writeClientXmlFile(const pugi::xml_node& node, const std::string& name);
// Parses the file when it is a regular file, no link, and not larger than the bound.
bool loadConfigFile(const std::string& path, pugi::xml_document& document);
