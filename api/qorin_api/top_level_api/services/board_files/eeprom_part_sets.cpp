#include "qorin_api/top_level_api/services/board_files/eeprom_part_sets.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/base_image_notes.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"
#include "qorin_api/top_level_api/services/board_files/con_eeprom_candidate.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstring>
#include <optional>
#include <string>

namespace eeprom_part_sets {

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

// The documents a change leaves the board once its checks take them; null where the board's
// document stays.
struct Taken {
    xpugi::DocumentPtr base;
    xpugi::DocumentPtr selfCal;
    xpugi::DocumentPtr connector;
    bool serialNumberAlone = false; // the base document changed in its serial number only
};

int32_t takeBase(const QorinBoard& board, const xpugi::DocumentPtr& changed, Taken& taken)
{
    // The serial number changed alone leaves the rest of the board's documents as they stand.
    if (const xpugi::DocumentPtr held = board.getBaseEepromXml())
        if (const std::optional<std::string> serial = serialNumberChange(*held, *changed)) {
            if (const int32_t refusal = checkSerialNumberChange(board, held, changed, *serial); refusal != ERR_NONE)
                return refusal;
            taken.base = changed;
            taken.serialNumberAlone = true;
            return ERR_NONE;
        }
    xpugi::DocumentPtr whole = E2PromXML::copyWithoutSource(*changed);
    if (const xpugi::DocumentPtr selfCal = board.getSelfCalEepromXmlHandle())
        mergeSelfCalIntoBase(whole, selfCal);
    xpugi::DocumentPtr base;
    if (const int32_t refusal = splitBaseEepromDocument(board, *whole, base, taken.selfCal); refusal != ERR_NONE)
        return refusal;
    // A base document the board split its self-calibration part off keeps it off: the change
    // shown with that part (shownDocument) leaves it to the self-calibration document.
    const xpugi::DocumentPtr held = board.getBaseEepromXml();
    taken.base = held && !holdsSelfCalPart(*held) ? base : changed;
    // Checked as the documents the board then holds, which the base EEPROM write writes.
    return checkBaseEepromCandidate(board, *whole, taken.base, taken.selfCal);
}

int32_t takeSelfCal(const QorinBoard& board, const xpugi::DocumentPtr& changed, Taken& taken)
{
    const xpugi::DocumentPtr parts = E2PromXML::copyWithoutSource(*changed);
    if (!isSelfCalParts(*parts))
        return refused(ERROR_DEFAULT_CONFIG_FAILED, "it holds what no self-calibration part holds");
    const xpugi::DocumentPtr own = board.getBaseEepromXmlHandle();
    if (!own)
        return refused(ERR_PARAM_INVALID, "the board has no base EEPROM document");
    const xpugi::DocumentPtr whole = mergeSelfCalOverBase(own, parts);
    if (holdsSelfCalPart(*own))
        taken.base = whole;
    taken.selfCal = changed;
    // Checked as the documents the board then holds, which the base EEPROM write writes.
    return checkBaseEepromCandidate(board, *whole, taken.base ? taken.base : board.getBaseEepromXml(), taken.selfCal);
}

int32_t take(const QorinBoard& board, int32_t type, const xpugi::DocumentPtr& changed, Taken& taken)
{
    switch (type) {
    case kBaseEepromType:
        return takeBase(board, changed, taken);
    case kSelfCalEepromType:
        return takeSelfCal(board, changed, taken);
    case kConEepromType:
        if (const int32_t refusal = checkConEepromCandidate(board, *changed); refusal != ERR_NONE)
            return refusal;
        taken.connector = changed;
        return ERR_NONE;
    default:
        return ERR_TARGET_UNKNOWN;
    }
}

// Each document keeps its source; a self-calibration document the board had none of takes the
// base document's. The calibration nodes, which a new base document clears, are selected again as
// a new self-calibration document selects them.
void store(QorinBoard& board, Taken taken)
{
    const int32_t baseSource = board.baseEeprom().getSource();
    if (taken.base) {
        if (taken.serialNumberAlone)
            carryBaseImageNote(board, board.getBaseEepromXml(), taken.base);
        board.setBaseEepromXml(std::move(taken.base), baseSource);
        if (!taken.selfCal && board.getPropertyDoc() != nullptr)
            board.selectCalNodes();
    }
    if (taken.selfCal)
        board.setSelfCalEepromXml(std::move(taken.selfCal),
                                  board.getSelfCalEepromXml() ? board.selfCalEeprom().getSource() : baseSource);
    if (taken.connector)
        board.setConEepromXml(std::move(taken.connector), board.conEeprom().getSource());
}

QorinBoard& boardOf(const DocumentPlace& place)
{
    return *QorinBoardMgr::instance()->getBoard(place.number);
}

} // namespace eeprom_part_sets

int32_t WholeEepromDocumentGate::publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed)
{
    using namespace eeprom_part_sets;
    QorinBoard& board = boardOf(place);
    Taken taken;
    if (const int32_t refusal = take(board, place.type, changed, taken); refusal != ERR_NONE)
        return refusal;
    store(board, std::move(taken));
    return ERR_NONE;
}

int32_t WholeEepromDocumentGate::check(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed)
{
    using namespace eeprom_part_sets;
    Taken taken;
    return take(boardOf(place), place.type, changed, taken);
}

std::shared_ptr<pugi::xml_document> WholeEepromDocumentGate::shownDocument(const DocumentPlace& place)
{
    using namespace eeprom_part_sets;
    if (place.type != kBaseEepromType)
        return nullptr;
    const QorinBoard& board = boardOf(place);
    const xpugi::DocumentPtr base = board.getBaseEepromXml();
    const xpugi::DocumentPtr selfCal = board.getSelfCalEepromXml();
    if (!base || !selfCal || !mergeAddsSelfCal(*base, *selfCal))
        return nullptr;
    return baseEepromAsRead(board);
}

xpugi::DocumentPtr baseEepromAsRead(const QorinBoard& board)
{
    const xpugi::DocumentPtr base = board.getBaseEepromXml();
    const xpugi::DocumentPtr selfCal = board.getSelfCalEepromXmlHandle();
    if (!base)
        return nullptr;
    xpugi::DocumentPtr merged = xpugi::cloneDocument(*base);
    if (!selfCal || !mergeSelfCalIntoBase(merged, selfCal))
        return nullptr;
    return merged;
}

WholeEepromDocumentGate& wholeEepromDocumentGate()
{
    static WholeEepromDocumentGate gate;
    return gate;
}
