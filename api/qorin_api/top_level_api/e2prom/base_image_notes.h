#pragma once

// The bytes each zipped stream of the base EEPROM image of a board's documents takes, noted when
// the stream was last made of them (base_image_trial.h), written, or read back from an image this
// library wrote (BoardEepromImage), so that a change of the base document's serial number alone is
// weighed without making again what it does not change. Each stream is an archive of its own: the
// image's size is theirs and its layout's headers (E2PromMgrCommon::imageBytesOf).
// Stream 0, the description, is made of both documents, stream 1 of the self-calibration document
// alone. A note holds while the documents it was taken of are the very objects the board holds and
// hold what they held then: their nodes, names, attributes and texts, a text longer than a KiB by
// where it lies and its first KiB. The root's "Source" elements, which the image leaves out, are
// not part of it. Nor is the text of "BoardInfo/SerialNumber" for a note of stream 0 read for any
// serial number (within the few bytes a serial number moves it); read exactly, it holds only for
// the serial number it was taken with. Of each stream a board keeps the note of the documents it
// holds and the last one taken: a change weighed and then refused leaves the board's own, and one
// weighed before it is published finds its note when the board takes it. The callers hold the API
// mutex, as every document set does, but for the boards a driver start-up reads at once.

#include "xml_wrapper/xpugi_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class QorinBoard;

inline constexpr size_t kDescriptionStream = 0;
inline constexpr size_t kSelfCalStream = 1;

// `base` is not looked at for the self-calibration stream. Drops the board's other notes of the
// stream but those of the documents it holds.
void noteImageStream(const QorinBoard& board, size_t stream, const xpugi::DocumentPtr& base,
                     const xpugi::DocumentPtr& selfCal, uint64_t bytes);
// The noted bytes when the board's note of the stream holds for these documents; none otherwise.
std::optional<uint64_t> notedImageStream(const QorinBoard& board, size_t stream, const xpugi::DocumentPtr& base,
                                         const xpugi::DocumentPtr& selfCal, bool anySerialNumber = false);
// A note of the description that holds for `from` holds for `to` instead, which the board now
// holds in its place: `from` with its serial number changed alone, so only for any serial number;
// unless a note of `to` itself was taken, which holds exactly.
void carryBaseImageNote(const QorinBoard& board, const xpugi::DocumentPtr& from, const xpugi::DocumentPtr& to);
