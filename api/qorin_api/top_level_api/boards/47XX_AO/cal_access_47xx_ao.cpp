/*
 * Finds a channel's calibration in the EEPROM document and turns it into a gain and an offset for
 * the output codes. The node getters follow the board's records: the output mode picks the method
 * and base nodes, the range unit picks the range node. determineCalData multiplies the factory,
 * connector and self calibration gains, adds their offsets and rescales both by the ratio of the
 * hardware range to the amplifier's half span.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/cal_access_47xx_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/cal/cal_formulas.h"
#include "qorin_api/top_level_api/cal/cal_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

namespace cal {
namespace cal_access_47xx_detail {

constexpr float kOutputSteps = 16777215.0F; // a 24-bit output code across plus and minus R

// The first child of that name whose "Tag" is exactly the tag. A walk: the document comes from
// the board's EEPROM.
pugi::xml_node childWithTag(pugi::xml_node parent, const char* name, std::string_view tag)
{
    // An empty parent has no children, so a missing node higher up ends as an empty result rather
    // than an error.
    for (const pugi::xml_node child : parent.children(name))
        if (const pugi::xml_attribute t = child.attribute("Tag"); t && tag == t.value())
            return child;
    return {};
}

const char* rangeTag(uint32_t unit)
{
    // Unit 0, which getRangeNode passes without a channel record, falls to the default "V".
    switch (static_cast<int32_t>(unit) & UNIT_KIND_MASK) {
    case qorin_47xx_ao::kVolt: return "Voltage";
    case qorin_47xx_ao::kAmpere: return "Current";
    default: return "V";
    }
}

} // namespace cal_access_47xx_detail

using namespace cal_access_47xx_detail;

std::string get47xxOutputModeTag(int board, int channel)
{
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
    // Without a record or with a channel out of bounds the tag falls back to "HighSpeed"; the
    // bounds test has to come before the array access.
    const bool high = record != nullptr && channel >= 0 && channel < kAiChannelBlocks &&
                      record->m_ai_channels[static_cast<size_t>(channel)].OutputMode == qorin_47xx_ao::kHighResolution;
    return high ? "HighResolution" : "HighSpeed";
}

pugi::xml_node CalAccess_47xxAO::getCalMethodNode(int channel, pugi::xml_node root)
{
    return selectCalMethodWithTag(root, get47xxOutputModeTag(board_, channel));
}

pugi::xml_node CalAccess_47xxAO::getBaseCalNode(int channel, pugi::xml_node baseCal)
{
    const std::string tag = get47xxOutputModeTag(board_, channel);
    return childWithTag(baseCal.child(fmt::format("AI{}", channel).c_str()), "ADC", tag);
}

pugi::xml_node CalAccess_47xxAO::getRangeNode(int channel, pugi::xml_node adc)
{
    if (!adc)
        return {};
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(board_, channel);
    return childWithTag(adc, "Range", rangeTag(record != nullptr ? record->rangeunit : 0));
}

int CalAccess_47xxAO::determineCalData(int nBoardNo, int nChannelNo, double out[2])
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    QORIN_LOG_FUNC_CALL();
    tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(nBoardNo, nChannelNo);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    QorinDeviceRecord* device = support::validBoard(nBoardNo)->getDeviceRecord();
    const float range = record->HWRangeNode0.ID == -1 ? 0.0F : record->HWRangeNode0.fVal;
    const float halfSpan = GetHWRangeHalfSpan(device, nChannelNo);
    const float centre = GetHWRangeCenterOffset(device, nChannelNo);
    // Both values end up in a divisor below, and NaN needs a test of its own as it never equals 0.
    if (halfSpan == 0.0F || range == 0.0F || std::isnan(range))
        return ERR_INTERNAL_ERROR;

    double base[2] = {1.0, 0.0};
    const int baseResult = getBaseBoardCal(nBoardNo, nChannelNo, base);
    QN_CMD_LOG_RESULT(baseResult);
    if (baseResult > 0)
        return baseResult;
    double connector[2] = {1.0, 0.0};
    const int connectorResult = getConCal(nBoardNo, nChannelNo, connector);
    QN_CMD_LOG_RESULT(connectorResult);
    if (connectorResult > 0)
        return connectorResult;
    double self[2] = {1.0, 0.0};
    // The answer is not tested, so a self calibration error does not end the calculation; the
    // neutral pair 1 and 0 stands unless the call changes it.
    getBaseBoardSelfCal(nBoardNo, nChannelNo, self);

    const double gain = base[0] * connector[0] * self[0];
    const auto offset = static_cast<float>(base[1] + connector[1]);
    // Millionths of the range unit per output code; s is the same in thousandths. A range of 10
    // gives 20 / 16777215, so s is about 0.00119.
    const float step = (range + range) / kOutputSteps * 1000000.0F;
    const float s = step / 1000.0F;
    double correction[2] = {1.0, 0.0};
    getBoardCorrectionPair(device, nChannelNo, correction);
    // Range 10 with a half span of 5 gives q = 2. With all gains at 1 the factor becomes 0.5, and
    // with centre 0 an offset sum of 1 becomes about -1678 steps: 1 / s is 839, doubled by q and
    // negated.
    const float q = range / halfSpan;
    const auto gainF = static_cast<float>(gain);
    const auto selfOffset = static_cast<float>(self[1]);
    out[1] = static_cast<double>((-centre * q / s) - ((selfOffset + offset) / s) / (gainF / q));
    out[0] = correction[0] / static_cast<double>(q) * gain;
    return 0;
}

} // namespace cal
