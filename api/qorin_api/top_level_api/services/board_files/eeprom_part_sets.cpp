#include "qorin_api/top_level_api/services/board_files/eeprom_part_sets.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"
#include "qorin_api/top_level_api/services/board_files/con_eeprom_candidate.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstring>

namespace eeprom_part_sets {

xpugi::DocumentPtr withoutSource(const pugi::xml_document& document)
{
    xpugi::DocumentPtr copy = xpugi::cloneDocument(document);
    E2PromXML::removeSourceElements(*copy);
    return copy;
}

bool named(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

// Only what a self-calibration document holds: "SelfCal" children of the root and one
// "BoardInfo" holding at most one "SelfCal".
bool isSelfCalParts(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    bool boardInfo = false;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element || named(child, "SelfCal"))
            continue;
        if (!named(child, "BoardInfo") || boardInfo)
            return false;
        boardInfo = true;
        size_t nested = 0;
        for (const pugi::xml_node& part : child.children())
            if (part.type() == pugi::node_element && (!named(part, "SelfCal") || ++nested > 1))
                return false;
    }
    return true;
}

int32_t refused(int32_t code, const char* why)
{
    QORIN_LOG_WARNING("Self-calibration EEPROM document refused: {} ({})", why, LookupErrorConstantText(code));
    return code;
}

int32_t publishBase(QorinBoard& board, xpugi::DocumentPtr changed)
{
    xpugi::DocumentPtr whole = withoutSource(*changed);
    if (const xpugi::DocumentPtr selfCal = board.getSelfCalEepromXmlHandle())
        mergeSelfCalIntoBase(whole, selfCal);
    xpugi::DocumentPtr base;
    xpugi::DocumentPtr selfCal;
    if (const int32_t refusal = splitBaseEepromCandidate(board, *whole, base, selfCal); refusal != ERR_NONE)
        return refusal;
    const int32_t baseSource = board.baseEeprom().getSource();
    const int32_t selfCalSource = board.getSelfCalEepromXml() ? board.selfCalEeprom().getSource() : baseSource;
    board.setBaseEepromXml(std::move(changed), baseSource);
    board.setSelfCalEepromXml(std::move(selfCal), selfCalSource);
    return ERR_NONE;
}

int32_t publishSelfCal(QorinBoard& board, xpugi::DocumentPtr changed)
{
    const xpugi::DocumentPtr parts = withoutSource(*changed);
    if (!isSelfCalParts(*parts))
        return refused(ERROR_DEFAULT_CONFIG_FAILED, "it holds what no self-calibration part holds");
    const xpugi::DocumentPtr own = board.getBaseEepromXmlHandle();
    if (!own)
        return refused(ERR_PARAM_INVALID, "the board has no base EEPROM document");
    const xpugi::DocumentPtr whole = mergeSelfCalOverBase(own, parts);
    xpugi::DocumentPtr base;
    xpugi::DocumentPtr selfCal;
    if (const int32_t refusal = splitBaseEepromCandidate(board, *whole, base, selfCal); refusal != ERR_NONE)
        return refusal;
    if (holdsSelfCalPart(*own))
        board.setBaseEepromXml(whole, board.baseEeprom().getSource());
    board.setSelfCalEepromXml(std::move(changed), board.selfCalEeprom().getSource());
    return ERR_NONE;
}

} // namespace eeprom_part_sets

int32_t WholeEepromDocumentGate::publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed)
{
    using namespace eeprom_part_sets;
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(place.number);
    switch (place.type) {
    case kBaseEepromType:
        return publishBase(board, std::move(changed));
    case kSelfCalEepromType:
        return publishSelfCal(board, std::move(changed));
    case kConEepromType:
        if (const int32_t refusal = checkConEepromCandidate(board, *changed); refusal != ERR_NONE)
            return refusal;
        board.setConEepromXml(std::move(changed), board.conEeprom().getSource());
        return ERR_NONE;
    default:
        return ERR_TARGET_UNKNOWN;
    }
}

WholeEepromDocumentGate& wholeEepromDocumentGate()
{
    static WholeEepromDocumentGate gate;
    return gate;
}
