#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace eeprom_document_gate {

// The copy in place of the document, with the document's source.
class ReplacingGate final : public IfEepromDocumentGate {
public:
    int32_t publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) override
    {
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(place.number);
        switch (place.type) {
        case kBaseEepromType:
            board.setBaseEepromXml(std::move(changed), board.baseEeprom().getSource());
            return ERR_NONE;
        case kConEepromType:
            board.setConEepromXml(std::move(changed), board.conEeprom().getSource());
            return ERR_NONE;
        case kSelfCalEepromType:
            board.setSelfCalEepromXml(std::move(changed), board.selfCalEeprom().getSource());
            return ERR_NONE;
        default:
            return ERR_TARGET_UNKNOWN;
        }
    }
};

ReplacingGate replacing;
IfEepromDocumentGate* installed = nullptr;

} // namespace eeprom_document_gate

bool isEepromDocumentType(int32_t type)
{
    return type == kBaseEepromType || type == kConEepromType || type == kSelfCalEepromType;
}

IfEepromDocumentGate& eepromDocumentGate()
{
    using namespace eeprom_document_gate;
    return installed != nullptr ? *installed : replacing;
}

int32_t publishEepromDocumentChange(const DocumentPlace& place, const pugi::xml_document& held,
                                    std::shared_ptr<pugi::xml_document> changed)
{
    if (!E2PromXML::holdSameSource(held, *changed)) {
        QORIN_LOG_ERROR("The value would change the document's Source, which records where the library read it");
        return ERR_PARAM_INVALID;
    }
    return eepromDocumentGate().publish(place, std::move(changed));
}

IfEepromDocumentGate* setEepromDocumentGate(IfEepromDocumentGate* gate)
{
    IfEepromDocumentGate* previous = eeprom_document_gate::installed;
    eeprom_document_gate::installed = gate;
    return previous;
}
