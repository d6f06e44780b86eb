/*
 * Reads and replaces single nodes of a board's base EEPROM document and answers two names, the
 * board's and its enclosure's. Node reads go through nodeTextOf; a store builds its change on a
 * clone and gives it to the EEPROM document gate, which may refuse it. Storing on several boards
 * first checks each change and only then publishes, so a refused check leaves all the documents
 * alone.
 */
#include "qorin_api/top_level_api/services/board_info/board_identity_targets.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

namespace board_identity_targets {

// The trimmed text of the first node of the path below the document's root; false when the
// document or the node is missing.
bool nodeTextOf(const std::shared_ptr<pugi::xml_document>& document, const char* path, std::string& text)
{
    if (!document)
        return false;
    // The path starts below the root element, so "BoardInfo/SerialNumber" does not name the root.
    // The text is written only once the node is found.
    const pugi::xml_node node = selectNode(document->document_element(), path);
    if (!node)
        return false;
    text = xpugi::getDeepText(node);
    return true;
}

} // namespace board_identity_targets

using namespace board_identity_targets;

int answerBaseEepromNode(const QorinBoard& board, const char* path, std::string& sval, int missing)
{
    return nodeTextOf(board.getBaseEepromXml(), path, sval) ? 0 : missing;
}

namespace board_identity_targets {

// The board's base document with the node's text replaced, changed aside: the board takes it
// as the part set of its base document it is.
int changedBaseEepromNode(const QorinBoard& board, const char* path, const std::string& text, size_t longest,
                          int missing, XmlDocumentPtr& changed)
{
    if (text.empty() || text.size() > longest)
        return ERR_PARAM_INVALID;
    const XmlDocumentPtr base = board.getBaseEepromXml();
    if (!base)
        return missing;
    // The edit goes into a clone, and the node must be looked up in that clone: a node of the base
    // would let setNodeText change the live document before the gate has seen the change.
    changed = xpugi::cloneDocument(*base);
    const pugi::xml_node node = selectNode(changed->document_element(), path);
    if (!node)
        return missing;
    xpugi::setNodeText(node, text);
    return ERR_NONE;
}

DocumentPlace baseEepromOf(const QorinBoard& board)
{
    return {kBaseEepromType, board.getBoardNo(), 0};
}

} // namespace board_identity_targets

int storeBaseEepromNode(const QorinBoard& board, const char* path, const std::string& text, size_t longest,
                        int missing)
{
    XmlDocumentPtr changed;
    if (const int refusal = changedBaseEepromNode(board, path, text, longest, missing, changed); refusal != ERR_NONE)
        return refusal;
    return eepromDocumentGate().publish(baseEepromOf(board), changed);
}

int storeBaseEepromNodeOnBoards(const std::vector<int32_t>& boards, const char* path, const std::string& text,
                                size_t longest, int missing)
{
    IfEepromDocumentGate& gate = eepromDocumentGate();
    // First pass: nothing is published until each board's change is built and checked. An empty
    // list publishes nothing and answers ERR_NONE.
    std::vector<std::pair<const QorinBoard*, XmlDocumentPtr>> changes;
    for (const int32_t number : boards) {
        const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(number);
        XmlDocumentPtr changed;
        int refusal = changedBaseEepromNode(board, path, text, longest, missing, changed);
        if (refusal == ERR_NONE)
            refusal = gate.check(baseEepromOf(board), changed);
        if (refusal != ERR_NONE)
            return refusal;
        changes.emplace_back(&board, std::move(changed));
    }
    // Second pass: publishing goes on after a failure. A positive result sticks, while 0 or a
    // negative one gives way to the next non-zero result: -5, 0, 7, 3 ends as 7.
    int result = ERR_NONE;
    for (auto& [board, changed] : changes)
        if (const int published = gate.publish(baseEepromOf(*board), std::move(changed)); result <= 0 && published != 0)
            result = published;
    return result;
}

int GetBoardTypeInfoBoardName_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    // Traced before the number check, so refused calls go through the trace too; nChannelNo is
    // used for the trace alone.
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = QorinBoardMgr::instance()->getBoard(nBoardNo)->getDisplayName();
    return 0;
}

int GetSystemInfoChassisName_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    // The enclosure number comes from the device record, which is why the board number is checked
    // first.
    const auto document = enclosures.getEnclosure(deviceRecord(nBoardNo)->m_enclosure_no).getXmlDocument();
    return nodeTextOf(document, "EnclosureInfo/Name", sval) ? 0 : ERR_PARAM_INVALID;
}
