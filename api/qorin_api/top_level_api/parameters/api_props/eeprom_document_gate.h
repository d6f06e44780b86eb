#pragma once

// Where the XML parameter setter's change of a board's EEPROM document (base, connector or
// self-calibration) is decided: the setter changes a copy, and the gate either gives the board
// the copy (with what goes with it) or refuses it. The EEPROM documents' owner installs its
// gate at the library's composition root (board_files/eeprom_part_sets.h); until one is, the
// copy replaces the document as it stands, the way the setter changes every other document.

#include "qorin_api/low_level_api/board_mgr/client_document_growth.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>

// The XML target types of a board's EEPROM documents.
inline constexpr int32_t kBaseEepromType = 29;
inline constexpr int32_t kConEepromType = 30;
inline constexpr int32_t kSelfCalEepromType = 33;

bool isEepromDocumentType(int32_t type);

class IfEepromDocumentGate {
public:
    virtual ~IfEepromDocumentGate() = default;
    // 0 once the board holds `changed` in the place; else the refusal, the board's documents
    // unchanged. Called under the API mutex.
    virtual int32_t publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) = 0;
    // What publish would answer for `changed`, the board's documents left as they are, so that
    // a change of several boards is made only once each is known to be taken.
    virtual int32_t check(const DocumentPlace& /*place*/, std::shared_ptr<pugi::xml_document> /*changed*/)
    {
        return 0;
    }
    // The document of the place as the XML parameter functions read and change it, when it is
    // not the board's document itself (then a copy of the caller's own); null for the board's.
    virtual std::shared_ptr<pugi::xml_document> shownDocument(const DocumentPlace& /*place*/) { return nullptr; }
};

IfEepromDocumentGate& eepromDocumentGate();
// The setter's change of the document `held` in the place, made on the copy `changed`, to the
// installed gate. The root's "Source" elements are the library's record of where it read the
// document, which the board writes anew, not a value of it: a copy whose "Source" elements are
// not those `held` holds (one changed, added or taken out, a root in place of the root with
// another) is refused with ERR_PARAM_INVALID, the board's documents unchanged, rather than
// taken without the change.
int32_t publishEepromDocumentChange(const DocumentPlace& place, const pugi::xml_document& held,
                                    std::shared_ptr<pugi::xml_document> changed);
// Installs the gate (nullptr: the copy replaces the document) and answers the previous one.
IfEepromDocumentGate* setEepromDocumentGate(IfEepromDocumentGate* gate);
