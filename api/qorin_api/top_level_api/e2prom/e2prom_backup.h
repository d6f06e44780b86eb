#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

// Backups of a board's EEPROM documents in the backup directory, and the read of the
// connector-board EEPROM that falls back to them. A backup is the XML document the board
// configuration files save: "<...>_base_<serial>.xml" or "<...>_con_<serial>.xml" (any
// letter case). Only regular files owned by root or this process's user and not writable by
// group or others count; a directory named by ZORVATEK_QORIN_BACKUP_DIR must be such too.
// No locks: callers serialise per board.

// True with the full path of the first backup of the kind (1 base, 2 connector) for the
// board's header serial; false leaves the path unchanged. Errors of the directory walk throw
// std::filesystem::filesystem_error.
bool HaveEEPROMBackup(int nBoardNo, int kind, std::string& backup_file_path);

// The whole text of a backup file, NUL-terminated behind its size; null when it is not a
// trusted regular file, is empty or larger than maxBytes (refused before allocating), or
// cannot be read.
std::shared_ptr<uni::ManagedBuffer> readEEPROMBackupText(const std::string& path, uint64_t maxBytes);

// Parses the backup, hands its NUL-terminated text out in `out` (which must be empty), and
// writes it back into the kind's EEPROM as a version-1 image whose header serial is the
// backup's "BoardInfo/SerialNumber". True only when the EEPROM was rewritten.
bool RestoreEEPROMBackup(int nBoardNo, int kind, const std::string& backup_file_path,
                         const E2PromImageBuffer& out);

// The connector-board EEPROM document (from BinStream when given); a damaged image outside
// simulation is replaced by its backup. Null on failure.
std::shared_ptr<pugi::xml_document> _getEEPromXML(int nBoardNo, const char* BinStream, size_t dwBinStreamSize);
std::shared_ptr<pugi::xml_document> getConEEPromXML(int nBoardNo);
