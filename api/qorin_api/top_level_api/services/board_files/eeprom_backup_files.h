#pragma once

#include <string>

// A board's EEPROM documents on disk: the system XML copies, refreshed on every write-back and
// board rebuild, and the backups in the backup directory, written once per serial number
// unless forced. Each call touches only its own board's documents and files; no lock.

// The base and self-calibration documents as "Board<n>_BaseEEProm_Master.XML" and
// "Board<n>_BaseEEProm_Selfcal.XML" in the system XML directory, without declaration,
// tab-indented while a document nests at most 16 levels deep, else compact. ERROR_BASEEEPROM_FILE_NULL when the board lacks either document,
// ERR_INTERNAL_ERROR when a file could not be written. Throws "Singleton not instantiated"
// without the board manager.
int BaseEEProm2File(int nBoardNo);
// The connector document as "Board<n>_ConEEProm.XML"; ERROR_CONEEPROM_FILE_NULL without one.
int ConEEProm2File(int nBoardNo);

// Backups of documents read from the EEPROM (source "E2PROM"): the base document with its
// self-calibration part merged in as "<name>_base_<base serial>.xml", and, for a board type
// with connector panel, the connector document as "<name>_<base serial>_con_<con serial>.xml".
// A kind is skipped when a backup for its image header's serial exists, unless forced. A
// closed board is opened for it and closed again. 0 with simulated boards;
// ERR_INTERNAL_ERROR without board manager, when the documents do not merge (the connector
// backup is then skipped) or a file could not be written; ERR_BOARD_NOT_OPEN when the board
// could not be opened.
int EEProm2Backup(int nBoardNo, bool bForceBase, bool bForceCon);

// A name or serial text as it enters a backup's file name: every character outside
// [0-9A-Za-z_-] becomes "_", so that no text a client set can reach another directory.
std::string backupNamePart(const std::string& text);
