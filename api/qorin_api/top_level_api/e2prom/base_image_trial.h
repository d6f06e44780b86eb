#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstdint>

class QorinBoard;

// The base document as the board would read it back from an image built of it and the
// self-calibration document (may be null), the image built and read in memory only, in the
// newest layout and within the board's EEPROM capacity; nothing reaches the board. 0 with the
// document read back; ERROR_BASEEEPROM_WRITE_ERROR when no image is made of the documents
// (none that fits among them), ERROR_BASE_EEPROM_READ when the image does not read back.
int32_t readBackThroughImage(const QorinBoard& board, const pugi::xml_document& base,
                             const xpugi::DocumentPtr& selfCal, xpugi::DocumentPtr& readBack);
