#pragma once

// The configuration key that names the file standing in for the enclosure EEPROM, and the names
// it takes. Start-up reads that file and "StoreData" writes it, both in the configuration
// directory.

#include <string>

inline constexpr char kEnclosureRedirectKey[] = "enclosure_e2prom/redirect_file";

// A plain file name (uni::isPlainFileName, neither "." nor "..") that is none of the library's
// own files and folders, letter case aside: its configuration document, its listing archive, the
// enclosure store, the exclusive lock file and the data folders start-up makes in the
// configuration directory.
bool isEnclosureRedirectName(const std::string& name);
