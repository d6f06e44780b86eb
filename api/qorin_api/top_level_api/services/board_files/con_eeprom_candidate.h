#pragma once

#include <pugixml.hpp>

#include <cstdint>

class QorinBoard;

// Whether a document may replace the board's connector EEPROM document: only with what its
// image and the catalogue need of it, and no larger than the connector EEPROM. Checked whole
// before anything is stored: 0, or the code of the first failing step (logged with what it
// found). In turn: "BoardInfo/ConModel" and "BoardInfo/SerialNumber", which the board is told
// by and the image header is made from, hexadecimal words of at most eight digits, else
// ERROR_BASE_EEPROM_READ (as a text that is no document); a connector model the catalogue names
// the board by with its base model (listsConnectorModel; FFFFFFFF is no connector), else
// ERROR_BOARD_NAME_UNKNOWN; the image the connector write builds of it (ConEEProm2Stream) within
// the connector EEPROM, else ERROR_E2PROM_SIZE, as the write would answer, or the builder's code.
int32_t checkConEepromCandidate(const QorinBoard& board, const pugi::xml_document& document);
