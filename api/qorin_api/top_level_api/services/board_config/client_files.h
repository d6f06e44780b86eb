#pragma once

// Files a client names. The library runs as root, so a client's name reaches only the
// library's data directories, by one rule: the path lies, normalised, inside a data directory
// and no component below that directory (the file itself included) is a link.

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Configuration and EEPROM files larger than this are refused before parsing.
inline constexpr uintmax_t kMaxBoardXmlFileBytes = 8U << 20U;

// The board documents' files: a plain name goes to the log directory, a name with a directory
// must lie inside the log, system XML, test result or backup directory. An XML file name gets
// the ".xml" extension (any case kept). Empty for an empty name or one the rule refuses
// (ERR_PARAM_INVALID).
std::optional<std::string> clientFilePath(const std::string& name, bool xmlFile);
// A relative name below one directory, the extension as clientFilePath gives it; empty for an
// absolute name or one the rule refuses.
std::optional<std::string> clientFileBelow(const std::string& name, const std::string& directory, bool xmlFile);
// Writes the node (a document: all of it) without declaration into the XML file the client
// names: 0, ERR_PARAM_INVALID for a refused name, ERR_INTERNAL_ERROR when it was not written.
int writeClientXmlFile(const pugi::xml_node& node, const std::string& name);
// Parses the file when it is a regular file, no link, and not larger than the bound.
bool loadConfigFile(const std::string& path, pugi::xml_document& document);
