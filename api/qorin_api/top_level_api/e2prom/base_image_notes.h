#pragma once

// The bytes of its EEPROM the base image of a board's documents takes, noted when an image was
// last made of them (trialImageBytes), written or read back (BoardEepromImage), so that a change
// of the base document's serial number alone is weighed without making the image of large
// documents again. A note holds while the board's base and self-calibration documents are the
// very objects it was taken of and hold what they held then: their nodes, names, attributes and
// texts, a text longer than a KiB by where it lies and its first KiB. The root's "Source"
// elements, which the image leaves out, and the text of "BoardInfo/SerialNumber", which changes
// the image by a few bytes, are not part of it, so that the note stands for the documents with
// any serial number. One note a board, the last one taken. The callers hold the API mutex, as
// every document set does.

#include "xml_wrapper/xpugi_document.h"

#include <cstdint>
#include <optional>

class QorinBoard;

void noteBaseImage(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                   uint64_t bytes);
// The noted bytes when the board's note holds for these documents; none otherwise.
std::optional<uint64_t> notedBaseImage(const QorinBoard& board, const xpugi::DocumentPtr& base,
                                       const xpugi::DocumentPtr& selfCal);
// A note that holds for `from` holds for `to` instead, which the board now holds in its place:
// `from` with its serial number changed alone.
void carryBaseImageNote(const QorinBoard& board, const xpugi::DocumentPtr& from, const xpugi::DocumentPtr& to);
