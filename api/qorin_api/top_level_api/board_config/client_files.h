#pragma once

// Files a client names for the board documents. The library runs as root, so a client's name
// reaches only the library's data directories: a plain name goes to the log directory; a name
// with a directory must lie, normalised, inside the log, system XML, test result or backup
// directory, with no link on the way.

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Configuration and EEPROM files larger than this are refused before parsing.
inline constexpr uintmax_t kMaxBoardXmlFileBytes = 8U << 20U;

// The path to use for the client's name; an XML file name gets the ".xml" extension (any case
// kept). Empty for an empty name or one outside the data directories (ERR_PARAM_INVALID).
std::optional<std::string> clientFilePath(const std::string& name, bool xmlFile);
// Writes the node (a document: all of it) without declaration into the XML file the client
// names: 0, ERR_PARAM_INVALID for a refused name, ERR_INTERNAL_ERROR when it was not written.
int writeClientXmlFile(const pugi::xml_node& node, const std::string& name);
// Parses the file when it exists, is a regular file and is not larger than the bound.
bool loadConfigFile(const std::string& path, pugi::xml_document& document);
