#pragma once

// A board's EEPROM document changed in part (the XML parameter setter, the serial number item)
// is taken only as the whole document it leaves would be taken by the set of the whole
// ("baseeeprom", "coneeprom"; base_eeprom_candidate.h, con_eeprom_candidate.h), so that a part
// set is never a way round those checks. The whole base document is the base and
// self-calibration documents merged, as "baseeeprom" reads it: the XML parameter functions read
// and change the base document in that form, a change of either is checked as that whole, and
// the other document follows it where it holds the same part, so that the image, whose
// self-calibration stream is the self-calibration document's, holds what was changed. The one
// change checked in part is that of the base document's serial number alone: the rest of the
// documents stands as the board holds them, so only the new value and the room the board's image
// has for it are checked, the image weighed at most once for the change, its check before it is
// published included. A refused change leaves both documents as they were.

#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "xml_wrapper/xpugi_document.h"

class QorinBoard;

class WholeEepromDocumentGate final : public IfEepromDocumentGate {
public:
    // Base (29): the changed document with the board's self-calibration document merged in
    // where it holds none of its own; the self-calibration document becomes that whole's
    // part. Self-calibration (33): a document of self-calibration parts only (else
    // ERROR_DEFAULT_CONFIG_FAILED), merged over the base document, which takes the new parts
    // where it held the old ones (ERR_PARAM_INVALID without a base document). Connector (30):
    // checked alone. Each document keeps its source.
    // A base document the board keeps without its self-calibration part takes the change
    // without it. A change of the base document's serial number alone is checked as that value
    // in the image of the documents the board holds (serialNumberChange, checkSerialNumberChange).
    int32_t publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) override;
    int32_t check(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) override;
    // Base (29): baseEepromAsRead where the self-calibration document holds a part the base
    // document lacks; else none, the board's document as it is.
    std::shared_ptr<pugi::xml_document> shownDocument(const DocumentPlace& place) override;
};

// The gate the library installs.
WholeEepromDocumentGate& wholeEepromDocumentGate();

// A copy of the board's base EEPROM document, "Source" included, with its self-calibration
// document merged in where it holds none of its own (mergeSelfCalIntoBase), as "baseeeprom"
// reads it; null without either document.
xpugi::DocumentPtr baseEepromAsRead(const QorinBoard& board);
