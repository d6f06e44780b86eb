#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>
#include <fmt/format.h>

#include <string>

namespace paramupdateai {
namespace channel_cal_nodes_detail {

constexpr unsigned kLastBoard = 128;
constexpr int32_t kOhm = 0x30000;
enum DocumentKind : int { kBaseEeprom = 1, kPropertyDocument = 3 };

QorinBoard& boardOf(int board)
{
    return *QorinBoardMgr::instance()->getBoard(board);
}

const tagBOARD_AI_CHANNEL_PROP* channelOf(int board, int channel)
{
    const QorinDeviceRecord* record = boardOf(board).getDeviceRecord();
    if (record == nullptr || channel < 0 || channel >= kAiChannelBlocks)
        return nullptr;
    return &record->m_ai_channels[static_cast<size_t>(channel)];
}

// GetXMLNodeEqual of the list for the channel's value of the member.
template <class Member>
int listEntry(int board, int channel, const char* list, Member read, _sValNode* out)
{
    if (static_cast<unsigned>(board) > kLastBoard)
        return ERR_INTERNAL_ERROR;
    const tagBOARD_AI_CHANNEL_PROP* record = channelOf(board, channel);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    return GetXMLNodeEqual(board, read(*record), list, out);
}

pugi::xml_node baseEepromRoot(int board)
{
    const auto document = boardOf(board).getBaseEepromXml();
    return document != nullptr ? document->document_element() : pugi::xml_node();
}

// The node's text as a whole float; the fallback when there is no node or no number.
float correction(const pugi::xml_node& node, float fallback)
{
    float value = 0.0F;
    if (!node || !boost::conversion::try_lexical_convert(xpugi::getNodeText(node), value))
        return fallback;
    return value;
}

float monitorCorrection(int board, int channel, const char* suffix, float fallback)
{
    return correction(xpugi::selectChildPath(baseEepromRoot(board), fmt::format("BaseCal/AI{}/{}", channel, suffix)),
                      fallback);
}

} // namespace channel_cal_nodes_detail

using namespace channel_cal_nodes_detail;

int GetLPFFilterNode(int boardno, int channelno, _sValNode* out)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    return listEntry(boardno, channelno, "Variable/LPF", [](const auto& c) { return c.lpfilter_val; }, out);
}

int GetHPFFilterNode(int boardno, int channelno, _sValNode* out)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    return listEntry(boardno, channelno, "Variable/HPF", [](const auto& c) { return c.hpfilter_val; }, out);
}

int GetBridgeResNode(int boardno, int channelno, _sValNode* out)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    return listEntry(boardno, channelno, "Variable/BridgeRes", [](const auto& c) { return c.bridgeres; }, out);
}

int GetShuntResNode(int boardno, int channelno, _sValNode* out)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    return listEntry(boardno, channelno, "Variable/ShuntRes", [](const auto& c) { return c.shuntresistance.value; },
                     out);
}

int GetBridgeResNodeForValue(int boardno, const Scalar& value, _sValNode* out)
{
    return GetXMLNodeEqual(boardno, value.convertTo(kOhm).value, "Variable/BridgeRes", out);
}

int getBoardXmlNumber(int board, const char* path, int documentKind, double* out)
{
    QorinBoard& b = boardOf(board);
    pugi::xml_node root;
    if (documentKind == kBaseEeprom) {
        root = baseEepromRoot(board);
    } else if (documentKind == kPropertyDocument) {
        const pugi::xml_document* properties = b.getPropertyDoc();
        root = properties != nullptr ? properties->document_element() : pugi::xml_node();
    } else {
        return ERR_TARGET_UNKNOWN;
    }
    const pugi::xml_node node = xpugi::selectNode(root, path).node();
    if (!node)
        return ERR_TARGET_UNKNOWN;
    if (!boost::conversion::try_lexical_convert(xpugi::getNodeText(node), *out)) {
        *out = 0.0;
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

float GetSpecialGainCurrentShunt(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    const tagBOARD_AI_CHANNEL_PROP* record = channelOf(boardno, channelno);
    if (record == nullptr || record->shunttype != 0)
        return 1.0F;
    const pugi::xml_node root = baseEepromRoot(boardno);
    _sValNode entry;
    if (GetXMLNodeEqual(root, "CalMethod/ShuntRes", &entry, record->shuntresistance.toBaseUnit().value) != 0)
        return 1.0F;
    return correction(xpugi::selectChildPath(root, fmt::format("BaseCal/AI{}/ShuntRes/ID{}/CorrFactor", channelno,
                                                                entry.ID)),
                      1.0F);
}

float GetSpecialOffsetExcCurMon(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    return monitorCorrection(boardno, channelno, "ExcCurMonitor/Offset", 0.0F);
}

float GetSpecialGainExcCurMon(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    return monitorCorrection(boardno, channelno, "ExcCurMonitor/Gain", 1.0F);
}

float GetSpecialGainExcVoltMon(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    return monitorCorrection(boardno, channelno, "ExcVoltMonitor/Gain", 1.0F);
}

float GetSpecialOffsetExcVoltMon(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    return monitorCorrection(boardno, channelno, "ExcVoltMonitor/Offset", 0.0F);
}

} // namespace paramupdateai
