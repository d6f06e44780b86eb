#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class E2PromMgrCommon;
class QorinBoard;

// The bytes of the board's EEPROM its base image may take; 0 when the board reports none.
uint64_t baseImageCapacity(const QorinBoard& board);

// The base EEPROM image the base EEPROM write makes of the board's documents `base` and
// `selfCal` as the board holds them, their "Source" elements (which the write leaves out)
// included: weighed in memory in the newest layout, and nothing reaches the board. A stream is
// made only where no note of its size holds for these documents (base_image_notes.h; the
// description's for the serial number `base` holds), and the size of a stream made is noted. 0
// when the board's EEPROM holds the image (any size while the board reports no capacity);
// ERROR_BASEEEPROM_WRITE_ERROR when no image is made of the documents (none without a
// self-calibration document, as the write makes none) or it does not fit, logged. `bytes` becomes
// the bytes of the EEPROM the image takes, as the write counts them, once its size is known. The
// documents are read, not changed.
int32_t weighBaseImage(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                       uint64_t& bytes);

// The bytes of that image from the notes alone, the description's for any serial number: within
// the few bytes a serial number moves it. None unless a note of each stream holds.
std::optional<uint64_t> notedBaseImageBytes(const QorinBoard& board, const xpugi::DocumentPtr& base,
                                            const xpugi::DocumentPtr& selfCal);

// Whether the base EEPROM write composes `base` and `selfCal` into the very text of the stream
// `image` holds at `index`, so that the stream it makes of them is that stream where this library
// zipped it. Made in memory only; the documents are read, not changed.
bool composesStreamTextOf(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                          const E2PromMgrCommon& image, size_t index);

// The base document as the board would read it back from the image the base EEPROM write makes
// of `base` and `selfCal` (without their "Source" elements), written into a simulated memory and
// read from there. 0 with the document read back; weighBaseImage's refusals; ERROR_BASE_EEPROM_READ
// when the image does not read back. The sizes of its streams are noted for the two documents.
int32_t readBackThroughImage(const QorinBoard& board, const xpugi::DocumentPtr& base,
                             const xpugi::DocumentPtr& selfCal, xpugi::DocumentPtr& readBack);
