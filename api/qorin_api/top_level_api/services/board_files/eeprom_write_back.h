#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"

#include <pugixml.hpp>

#include <memory>

class QorinBoard;

// A board's EEPROM documents written back into its images, restored from a backup, and the
// images erased; reached by the EEPROM command codes, the board rebuild and the EEPROM exports.
// Those that name the board manager throw "Singleton not instantiated" without it. No lock:
// the API mutex serialises the commands.

// Whether a document can stand as the board's base EEPROM document: a root element whose
// "BoardInfo" holds the "SerialNumber" the image header is made from and, where it names a
// model, the board's own (hexadecimal "BaseModel", once the board has one). Checked before a
// document replaces the stored one or reaches an EEPROM.
bool isBaseEepromDocumentOf(const QorinBoard& board, const pugi::xml_document& document);

// The base and self-calibration documents into the base image, then the system XML copies
// (their failure only logged) and a forced base backup: combineResult of the image write and
// the backup. A write that fails answers its error (IfBoardEepromImage::write) and leaves the
// copies and backups as they were. A base document that does not fit the board:
// ERROR_BASEEEPROM_WRITE_ERROR, nothing written.
int BaseEEProm2EEProm(int nBoardNo);
// The same with `base` in place of the stored base document (QorinBoard::writeBaseEeprom): the
// board takes it only once the image holds it; a write that fails leaves the board's documents,
// their copies and the backup as they were and answers the write's code.
int BaseEEProm2EEProm(int nBoardNo, std::shared_ptr<pugi::xml_document> base);
// The connector image built from a copy of the connector document; ERROR_CONEEPROM_FILE_NULL
// without one.
int ConEEProm2Stream(int nBoardNo, const E2PromImageBuffer& image);
// For a board type with connector panel: the image built and, when bWrite, written, then the
// copy and a forced connector backup; stops at the first failing step. 0 for other types.
int ConEEProm2EEProm(int nBoardNo, bool bWrite);
// The self-calibration part into the base image (the whole image when the compact system's
// enclosure identity had to be corrected; a failed write leaves the identity as it was);
// ERROR_BASEEEPROM_WRITE_ERROR when the self-calibration feature set holds a bit the board
// does not offer.
int BaseEEProm2SelfCalEEProm(int nBoardNo);
// Replaces the base and self-calibration documents by the backup of the base image header's
// serial number and writes them back. 0 with simulated boards; ERROR_BASEEEPROM_NO_BACKUP_FILE
// for no usable serial, no backup, one above 1 MiB or unreadable, unparsable, not the board's
// or unsplittable (the documents then unchanged); ERROR_BASEEEPROM_WRITE_ERROR when the write-back answers an
// error; ERR_INTERNAL_ERROR without board manager.
int BaseEEPromBackup2EEProm(int nBoardNo);
// Erase a whole image; 0 with simulated boards. The connector erase answers
// ERROR_CONEEPROM_FILE_NULL for a board type without connector panel.
int BaseEEPromErase(int nBoardNo);
int ConEEPromErase(int nBoardNo);
int DestroyBaseEEProm(int nBoardNo);
