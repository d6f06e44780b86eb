#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstdint>

class QorinBoard;

// Whether a document may replace the board's base EEPROM document, checked whole before
// anything is stored or written: 0, or the code of the step that failed (logged with what it
// found). In turn: it is a "BaseEEPROM" document of the board (isBaseEepromDocumentOf), else
// ERROR_BASE_EEPROM_READ; the board's EEPROM image is built of it and the self-calibration
// document in memory and read back (readBackThroughImage and its codes); what is read back
// holds every element of the board's current base document that the board opens with (by
// name below the same parent, calibration sections also by their "FeatureSet" and
// "FeatureMask"), else ERROR_DEFAULT_CONFIG_FAILED, as the open would answer.
int32_t checkBaseEepromCandidate(const QorinBoard& board, const pugi::xml_document& base,
                                 const xpugi::DocumentPtr& selfCal);
