#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QorinBoard;

// Whether a document may replace the board's base EEPROM document: only when the board would
// open with it. Checked whole before anything is stored or written: 0, or the code of the first
// failing step (logged with the element it found). In turn: it is a "BaseEEPROM" document of
// the board (isBaseEepromDocumentOf), else ERROR_BASE_EEPROM_READ; the catalogue holds the
// board's document, else ERROR_BASEEEPROM_FILE_NULL; `given` (the document as the caller gave
// it, self-calibration part included) is read as the catalogue's document of the board
// (firstDeparture, each part of the self-calibration split against its own); the board's EEPROM
// image is built of `base` and `selfCal` in memory and read back (readBackThroughImage and its
// codes), and what the next start reads back is read as the catalogue's too. A departure at an
// element the board is told by (model, version, serial) answers ERROR_BASE_EEPROM_READ, any
// other ERROR_DEFAULT_CONFIG_FAILED, as the open would answer.
// A board that carries its enclosure's identity (enclosure_identity_element.h) may hold it
// once below the root, beside the catalogue's elements, as StoreData writes it
// (carriedIdentityAnswer, whose refusal is answered).
int32_t checkBaseEepromCandidate(const QorinBoard& board, const pugi::xml_document& given,
                                 const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal);

// A whole base EEPROM document, as "baseeeprom" reads and sets it (its self-calibration part
// included), split into the base and self-calibration documents the board keeps: 0 with both
// filled; ERROR_BASE_EEPROM_READ for a document that is not the board's
// (isBaseEepromDocumentOf), ERROR_BASEEEPROM_FILE_NULL when its self-calibration part does not
// split off. Not checked.
int32_t splitBaseEepromDocument(const QorinBoard& board, const pugi::xml_document& whole, xpugi::DocumentPtr& base,
                                xpugi::DocumentPtr& selfCal);
// The same split, once the board may take the two as they are split: else
// checkBaseEepromCandidate's answer.
int32_t splitBaseEepromCandidate(const QorinBoard& board, const pugi::xml_document& whole, xpugi::DocumentPtr& base,
                                 xpugi::DocumentPtr& selfCal);

// The new text of the serial number ("BoardInfo/SerialNumber", the element the board and the
// image header read it from) when `changed` is the board's base document `held` with that text
// changed alone: the element keeps its name and attributes and holds one text of at most the
// image header's serial field, and every other node, "Source" included, stands as in `held`.
// None for any other change. Work is bounded by the size of the two documents; no recursion.
std::optional<std::string> serialNumberChange(const pugi::xml_document& held, const pugi::xml_document& changed);

// What the whole check answers for such a change of the board's base document `held` into
// `changed`, whose serial number text is `serial`, the rest of the board's documents standing as
// they are: ERROR_BASE_EEPROM_READ for a serial number that is no hexadecimal word of at most
// eight digits (isEepromWord), logged as the whole check logs it; ERROR_BASEEEPROM_WRITE_ERROR
// when the board's EEPROM does not hold the image of the documents with it (weighBaseImage);
// else 0. The image is not weighed while the size noted for the board's documents
// (base_image_notes.h) leaves a KiB of its EEPROM free, more than any serial number moves it; so
// a change costs the same however large the documents. Nearer the EEPROM's end the image is
// weighed as the base EEPROM write would make it: of its streams only the description, which
// holds the serial number, is made, once for `changed` (a check of it before it is published
// made it already), the self-calibration stream's size being noted.
int32_t checkSerialNumberChange(const QorinBoard& board, const xpugi::DocumentPtr& held,
                                const xpugi::DocumentPtr& changed, std::string_view serial);
