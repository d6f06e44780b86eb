#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstdint>

class E2PromMgrCommon;
class QorinBoard;

// The bytes of the board's EEPROM its base image may take; 0 when the board reports none.
uint64_t baseImageCapacity(const QorinBoard& board);

// The base EEPROM image the base EEPROM write makes of the board's documents, `base` and
// `selfCal` (may be null) as the write takes them, without their "Source" elements; made in
// memory only, in the newest layout, and nothing reaches the board. 0 when the board's EEPROM
// holds it (any size while the board reports no capacity); ERROR_BASEEEPROM_WRITE_ERROR when no
// image is made of the documents or it does not fit, logged. `bytes` becomes the bytes of the
// EEPROM the image takes, as the write counts them, once it is made. The documents are read,
// not changed.
int32_t trialImageBytes(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                        uint64_t& bytes);

// Whether the base EEPROM write composes `base` and `selfCal` into the very texts of the streams
// `image` holds, so that the image it makes of them is that image where this library zipped it.
// Made in memory only; the documents are read, not changed.
bool composesTextsOf(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                     const E2PromMgrCommon& image);

// The base document as the board would read it back from the image trialImageBytes makes of the
// two, written into a simulated memory and read from there. 0 with the document read back;
// trialImageBytes' refusals; ERROR_BASE_EEPROM_READ when the image does not read back. The
// image's size is noted for the two documents (base_image_notes.h).
int32_t readBackThroughImage(const QorinBoard& board, const xpugi::DocumentPtr& base,
                             const xpugi::DocumentPtr& selfCal, xpugi::DocumentPtr& readBack);
