// The three-wire measurement's part of the board's self-calibration document: the channels'
// "ThreeWireLineRes" elements, moved into a backup at a run's start and given back to the
// channels that got no new values.
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "xml_wrapper/xpugi.h"

#include <string>

namespace three_wire {

namespace {

constexpr char kLineRes[] = "ThreeWireLineRes";

pugi::xml_node selfCalRoot(int32_t board)
{
    const XmlDocumentPtr document = QorinBoardMgr::instance()->getBoard(board)->getSelfCalEepromXml();
    return document ? document->document_element() : pugi::xml_node {};
}

std::string lineResPath(int32_t channel)
{
    return selfCalChannelPath(channel) + "/" + kLineRes;
}

} // namespace

std::string selfCalChannelPath(int32_t channel)
{
    return "SelfCal/AI" + std::to_string(channel);
}

pugi::xml_node getThreeWireLineResNode(int32_t board, int32_t channel)
{
    const pugi::xml_node root = selfCalRoot(board);
    if (!root)
        return {};
    if (const pugi::xml_node found = xpugi::selectChildPath(root, lineResPath(channel)))
        return found;
    pugi::xml_node element = xpugi::selectChildPath(root, selfCalChannelPath(channel));
    return element ? element.append_child(kLineRes) : pugi::xml_node {};
}

std::shared_ptr<pugi::xml_document> ThreeWireOffsetMeasurement::backupThreeWireLineRes(int board,
                                                                                       const hwctestptrvec_t& steps)
{
    auto backup = std::make_shared<pugi::xml_document>();
    pugi::xml_node saved = backup->append_child("Backup");
    const pugi::xml_node root = selfCalRoot(board);
    if (!root || !saved)
        return {};
    for (const HWChecksAITestTest* step : steps) {
        if (step->boardNo != board)
            continue;
        // Moved, not copied: the channel's second step finds nothing.
        pugi::xml_node found = xpugi::selectChildPath(root, lineResPath(step->channel));
        if (!found)
            continue;
        saved.append_child(("AI" + std::to_string(step->channel)).c_str()).append_copy(found);
        found.parent().remove_child(found);
    }
    return backup;
}

void ThreeWireOffsetMeasurement::storeSelfCalBackup(int board, const pugi::xml_node& node)
{
    auto document = std::make_shared<pugi::xml_document>();
    if (node)
        document->append_copy(node);
    mapSelfCalBackup[board] = std::move(document);
}

pugi::xml_node ThreeWireOffsetMeasurement::selfCalBackupRoot(int board)
{
    const auto found = mapSelfCalBackup.find(board);
    return found != mapSelfCalBackup.end() && found->second ? found->second->document_element() : pugi::xml_node {};
}

int restoreThreeWireLineRes(int32_t board, int32_t channel, pugi::xml_node backupRoot)
{
    const pugi::xml_node root = selfCalRoot(board);
    if (!root)
        return ERR_INTERNAL_ERROR;
    pugi::xml_node element = xpugi::selectChildPath(root, selfCalChannelPath(channel));
    if (!element)
        return ERR_INTERNAL_ERROR;
    if (!backupRoot)
        return 0;
    const pugi::xml_node saved = backupRoot.child(("AI" + std::to_string(channel)).c_str());
    if (!saved)
        return 0;
    const pugi::xml_node only = saved.first_child();
    if (!only || only.next_sibling() || only.type() != pugi::node_element)
        return ERR_INTERNAL_ERROR;
    element.append_copy(only);
    backupRoot.remove_child(saved);
    return 0;
}

int SetSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                        const std::string& sDate, const std::string& sTime)
{
    return writeSelfCalAdminData(nBoardNo, sBaseTemp, sConTemp, sDate, sTime);
}

} // namespace three_wire
