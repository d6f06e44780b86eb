/*
 * Turns an AI channel's calibration data into a gain and an offset and writes them to the FPGA.
 * writeCalData drives the work: determineCalData merges the base board, connector and self
 * calibration with the channel's special correction, the pair is converted to register format, and
 * getRegisterChannel names the target. The channel record in the device table is the shared input,
 * and its HWRangeNode1 must already hold a hardware range. getHWRangeNode finds such a range in
 * the calibration EEPROM or the property document. In writeCalData results above 0 are errors,
 * while others let the work go on.
 */
#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/cal/lv_potentiometer_cal.h"
#include "qorin_api/top_level_api/cal/cal_formulas.h"
#include "qorin_api/top_level_api/cal/cal_points.h"
#include "qorin_api/top_level_api/cal/cal_support.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/offset_limits.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace cal {
namespace cal_access_detail {

constexpr unsigned kLastBoard = 128;
constexpr float kAdcSteps = 16777215.0F; // a 24-bit converter

// The board's AI updater writes nothing: its channels never get a hardware range.
bool aiUpdatesNothing(int board)
{
    const QorinBoard* b = support::validBoard(board);
    const auto backends = b != nullptr ? b->getBackends() : nullptr;
    const auto updater = backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
    return dynamic_cast<const paramupdateai::ChannelUpdateAI_None*>(updater.get()) != nullptr;
}

// The list getHWRangeNode walks; empty when the source is unknown or the list is missing.
pugi::xml_node rangeList(IfCalAccess& access, const QorinBoard& board, int channel, int source)
{
    if (source == eHWRBASECAL)
        return access.getCalMethodNode(channel, support::baseEepromRoot(board)).child("Range");
    if (source == eHWRRANGEDEF) {
        const pugi::xml_document* properties = board.getPropertyDoc();
        return properties != nullptr ? xpugi::selectChildPath(properties->document_element(), "Variable/RangeDef")
                                     : pugi::xml_node();
    }
    return {};
}

// "%lf" of the node's text; the fallback when it reads nothing.
double scannedDouble(const pugi::xml_node& node, double fallback)
{
    // sscanf accepts a leading number and ignores what follows, so "1.5 V" reads as 1.5; text that
    // starts with no number gives the fallback.
    double value = 0.0;
    if (!node || std::sscanf(xpugi::getNodeText(node).c_str(), "%lf", &value) != 1)
        return fallback;
    return value;
}

using support::logged;

} // namespace cal_access_detail

using namespace cal_access_detail;

// Calculates first and writes last: an error in the calibration data returns before any register
// is touched. Results that are not errors are carried along with combineResult, so a later success
// does not hide them.
int CalAccessBase::writeCalData(int board, int channel)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(board, channel);
    if (record == nullptr)
        return logged(ERR_INTERNAL_ERROR);
    // Without a hardware range determineCalData would fail, but on a board whose updater writes
    // nothing this is the normal state and not an error.
    if (record->HWRangeNode1.ID == -1 && aiUpdatesNothing(board))
        return 0;

    // Gain first, then offset, as in the other two-element arrays here; 1 and 0 change nothing.
    double pair[2] = {1.0, 0.0};
    int result = logged(determineCalData(board, channel, pair));
    if (result > 0)
        return result;
    const uint32_t offsetRegister = floatToReg24(static_cast<float>(pair[1]));
    uint32_t gainRegister = 0;
    result = combineResult(result, logged(determineGainRegisterVal(board, static_cast<float>(pair[0]), &gainRegister)));

    // Starts at -1 so that an answer which leaves it unset can be told from channel 0.
    int registerChannel = -1;
    const int mapped = logged(getRegisterChannel(board, channel, &registerChannel));
    result = combineResult(result, mapped);
    if (mapped > 0)
        return mapped;
    // A variant that answers without naming a register channel has nowhere to write.
    if (registerChannel < 0)
        return logged(ERR_INTERNAL_ERROR);

    const int written = logged(writeFPGAGainOffsetRegister(board, registerChannel, gainRegister, offsetRegister));
    result = combineResult(result, written);
    if (written > 0)
        return written;
    // The board-specific step runs after the FPGA registers are written. Only an error from it
    // replaces the result.
    if (const int pots = SetBoardSpecCalData(board, channel); pots > 0)
        result = logged(pots);
    return result;
}

int CalAccessBase::getHWRange(int nBoardNo, int nChannelNo, int HWRangeSource, _sValNode& valNode)
{
    return getHWRangeNode(nBoardNo, nChannelNo, HWRangeSource, {}, valNode);
}

// Takes the first entry, in document order, that is not excluded and reaches the wanted amplitude;
// if none does, the largest remaining one. With entries 1, 10, 100 an amplitude of 5 gives 10, and
// 500 gives 100; with 10 excluded, 5 gives 100. The list should therefore ascend: in the order
// 100, 10 an amplitude of 5 would give 100.
int CalAccessBase::getHWRangeNode(int nBoardNo, int nChannelNo, int HWRangeSource, const std::vector<float>& excluded,
                                  _sValNode& valNode)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      uni::log::intItem(" int nChannelNo = %d,", nChannelNo),
                      uni::log::intItem(" int HWRangeSource = %d,", HWRangeSource),
                      uni::log::pointerItem(" _sValNode &valNode = 0x%p,,", &valNode));
    // The cast turns a negative board number into a very large one, so one comparison covers both
    // ends.
    if (static_cast<unsigned>(nBoardNo) > kLastBoard)
        return logged(ERR_INTERNAL_ERROR);
    const QorinBoard* board = support::validBoard(nBoardNo);
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(nBoardNo, nChannelNo);
    // The base EEPROM content is required even when the ranges come from the property document.
    if (board == nullptr || record == nullptr || !support::baseEepromRoot(*board))
        return logged(ERR_INTERNAL_ERROR);
    // From here on a failure leaves ID -1 in the caller's node; the earlier returns leave the node
    // as it was.
    valNode.ID = -1;

    const Prop::Property* range = findRangeProperty(nBoardNo, nChannelNo, record->rangeunit);
    OffsetLimits limits;
    const AttributeMap none;
    // A range without a property entry is handled with an empty attribute map, so the limits are
    // filled in either way.
    getOffsetLimits(&limits, range != nullptr ? &range->getAttributes() : &none, &none);
    // A request beyond the limit is cut to it: 20 with a limit of 10 looks for 10. A NaN amplitude
    // also ends up at the limit, because the comparison is then false.
    const float target = record->AmplRange < limits.AmplRangeMax ? record->AmplRange : limits.AmplRangeMax;

    const pugi::xml_node list = rangeList(*this, *board, nChannelNo, HWRangeSource);
    if (!list)
        return logged(ERR_INTERNAL_ERROR);
    _sValNode largest;
    for (const pugi::xml_node element : list.children()) {
        // Comments and loose text between the entries are not ranges.
        if (element.type() != pugi::node_element)
            continue;
        // The value is read before the exclusion and name checks, so an unreadable entry ends the
        // search even if it would have been skipped. Entries behind the match are not looked at.
        double number = 0.0;
        if (!support::wholeNumber(xpugi::getNodeText(element), number)) {
            // One unreadable entry must not stop the calibration of the other channels.
            QORIN_LOG_ERROR("Range entry {} is not a number", element.name());
            valNode.ID = -1;
            return logged(ERR_INTERNAL_ERROR);
        }
        // Narrowed before the comparison because the excluded values are floats: 0.1 as a double
        // would not equal 0.1F.
        const auto value = static_cast<float>(number);
        int id = 0;
        if (std::find(excluded.begin(), excluded.end(), value) != excluded.end() ||
            std::sscanf(element.name(), "ID%d", &id) != 1)
            continue;
        // Excluded entries do not get here, so the fallback cannot return one. Of equal values the
        // first is kept.
        if (largest.ID == -1 || value > largest.fVal)
            largest = {id, value};
        if (value >= target) {
            valNode = {id, value};
            break;
        }
    }
    if (valNode.ID == -1 && largest.ID != -1)
        valNode = largest;
    QORIN_LOG_DEBUG("ID = {}, fVal = {}, HWRangeMin = {}, HWRangeMax = {}, HWInputOffset = {}, AmplRangeMax = {}",
                    valNode.ID, valNode.fVal, record->HWRangeMin, record->HWRangeMax, record->HWInputOffset,
                    limits.AmplRangeMax);
    // Still -1 when the list has no usable entry, for example when all of them are excluded.
    return valNode.ID == -1 ? logged(ERR_INTERNAL_ERROR) : 0;
}

pugi::xml_node CalAccessBase::getCalMethodNode(int, pugi::xml_node root)
{
    return xpugi::selectChildPath(root, "CalMethod/AI_ADC");
}

pugi::xml_node CalAccessBase::getBaseCalNode(int channel, pugi::xml_node baseCal)
{
    // Channel 3 gives the path AI3/ADC.
    return xpugi::selectChildPath(baseCal, fmt::format("AI{}/ADC", channel));
}

pugi::xml_node CalAccessBase::getRangeNode(int, pugi::xml_node adc)
{
    return adc ? adc.child("Range") : pugi::xml_node();
}

// Here the register channel is the channel itself; the separate step leaves room for boards that
// number them differently.
int CalAccessBase::getRegisterChannel(int, int channel, int* registerChannel)
{
    if (registerChannel == nullptr)
        return ERR_INTERNAL_ERROR;
    *registerChannel = channel;
    return 0;
}

// Fills out with the total gain and the offset for the offset register. On an error out keeps what
// the caller put there.
int CalAccessBase::determineCalData(int board, int channel, double out[2])
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    QORIN_LOG_DEBUG("Call");
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(board, channel);
    if (record == nullptr)
        return logged(ERR_INTERNAL_ERROR);
    const QorinDeviceRecord* device = support::validBoard(board)->getDeviceRecord();
    // A missing range becomes amplitude 0, which the check below refuses together with a zero half
    // span, the divisor of the gain.
    const float amplitude = record->HWRangeNode1.ID == -1 ? 0.0F : record->HWRangeNode1.fVal;
    const float halfSpan = GetHWRangeHalfSpan(device, channel);
    const float centreOffset = GetHWRangeCenterOffset(device, channel);
    if (amplitude == 0.0F || halfSpan == 0.0F || std::isnan(amplitude))
        return logged(ERR_INTERNAL_ERROR);

    double base[2] = {1.0, 0.0};
    if (const int r = getBaseBoardCal(board, channel, base); r > 0)
        return logged(r);
    double con[2] = {1.0, 0.0};
    if (const int r = getConCal(board, channel, con); r > 0)
        return logged(r);
    double self[2] = {1.0, 0.0};
    // The result is ignored on purpose: a board without self calibration data keeps gain 1 and
    // offset 0 and is calibrated from the other sources.
    getBaseBoardSelfCal(board, channel, self);

    const double gainProduct = base[0] * con[0] * self[0];
    // One converter step in millionths of the range unit: amplitude 10 gives 20 / 16777215 *
    // 1000000, about 1.192.
    const float lsb = (amplitude + amplitude) / kAdcSteps * 1000000.0F;
    // Base board and connector offsets go in as one sum, while the self calibration offset and the
    // special correction have their own arguments. SpecialGain is kept out of gainProduct for that
    // reason.
    out[1] = CalcOffsetRegisterValue(centreOffset, GetHWInputOffset(device, channel), static_cast<float>(self[1]),
                                     static_cast<float>(base[1] + con[1]), record->SpecialOffset,
                                     static_cast<float>(gainProduct), record->SpecialGain, lsb);
    // Scales the hardware range to the wanted span: amplitude 10 with half span 5, SpecialGain 1
    // and a gain product of 1.001 gives 2.002.
    out[0] = static_cast<double>(amplitude / halfSpan) * record->SpecialGain * gainProduct;
    return 0;
}

// Combines the calibration point of the current range with a correction for the sample rate, which
// is worked out from the two calibrated rates around the current one.
int CalAccessBase::getBaseBoardCal(int nBoardNo, int nChannelNo, double out[2])
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    out[0] = 1.0;
    out[1] = 0.0;
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(nBoardNo, nChannelNo);
    if (record == nullptr)
        return logged(ERR_INTERNAL_ERROR);
    const _sValNode range = record->HWRangeNode1;
    // A channel without a usable range is not an error here: it keeps gain 1 and offset 0.
    if (range.ID == -1 || range.fVal == 0.0F || record->HWRangeMax == record->HWRangeMin)
        return 0;

    // The first element is the default range and the second the default sample rate.
    _sValNode defaults[2];
    // The lower and the upper calibrated sample rate around the current one.
    _sValNode bracket[2];
    PolCoefficients coefficients;
    CalPointInfo rangeDefault;
    CalPointInfo rangeCurrent;
    CalPointInfo srDefault;
    CalPointInfo srLow;
    CalPointInfo srHigh;
    // Each lookup runs only while r is 0, so the first failure is the one reported. The order
    // matters, because the later lookups use IDs found by the first two.
    int r = GetDefaultCalPoints(nBoardNo, nChannelNo, defaults);
    if (r == 0)
        r = GetSampleRateBracket(nBoardNo, nChannelNo, bracket);
    if (r == 0)
        r = GetPolCoefficients(nBoardNo, nChannelNo, bracket[0].ID, &coefficients);
    if (r == 0)
        r = GetCalPointInfoRange(nBoardNo, nChannelNo, defaults[0].ID, &rangeDefault);
    if (r == 0)
        r = GetCalPointInfoRange(nBoardNo, nChannelNo, range.ID, &rangeCurrent);
    if (r == 0)
        r = GetCalPointInfoSR(nBoardNo, nChannelNo, defaults[1].ID, &srDefault);
    if (r == 0)
        r = GetCalPointInfoSR(nBoardNo, nChannelNo, bracket[0].ID, &srLow);
    if (r == 0)
        r = GetCalPointInfoSR(nBoardNo, nChannelNo, bracket[1].ID, &srHigh);
    if (r != 0)
        return logged(r);

    double boardRate = 0.0;
    double adcRate = 0.0;
    if (!support::sampleRates(nBoardNo, &boardRate, &adcRate))
        return logged(ERR_INTERNAL_ERROR);
    double srGain = 1.0;
    // The gain correction goes by the converter's rate, the offset correction below by the board's
    // rate.
    if (const int g = CalcSampleRateGain(&srGain, coefficients, srLow, srHigh, adcRate); g != 0)
        return logged(g);
    float offset = 0.0F;
    if (const int o = CalcSampleRateOffset(&offset, IsACCoupled(nBoardNo, nChannelNo), srDefault, srLow, srHigh,
                                           rangeCurrent, boardRate, rangeDefault);
        o != 0)
        return logged(o);
    // Rounded to float before it is stored, so the product passed on has single precision although
    // out holds doubles.
    out[0] = static_cast<float>(rangeCurrent.fGain * srGain);
    out[1] = offset;
    return 0;
}

// Supplies only an offset: the gain stays 1, and a channel without a valid connector entry returns
// 0 with neutral values.
int CalAccessBase::getConCal(int nBoardNo, int nChannelNo, double out[2])
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    out[0] = 1.0;
    out[1] = 0.0;
    CalPointInfo entry;
    if (const int r = GetCalPointInfoConnector(nBoardNo, nChannelNo, &entry); r != 0)
        return logged(r);
    if (!entry.bValid)
        return 0;
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(nBoardNo, nChannelNo);
    if (record == nullptr)
        return logged(ERR_INTERNAL_ERROR);
    // The connector's gain is measured but not applied.
    return logged(ModeOffsetToVoltage(*record, &out[1], entry.fOffset));
}

// Neutral values are set before the data is looked up, so a caller that ignores the result can
// still use out. An EEPROM document that was never loaded is an error; a loaded one without a self
// calibration node is not.
int CalAccessBase::getBaseBoardSelfCal(int nBoardNo, int nChannelNo, double out[2])
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const QorinBoard* board = support::validBoard(nBoardNo);
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(nBoardNo, nChannelNo);
    if (board == nullptr || record == nullptr)
        return logged(ERR_INTERNAL_ERROR);
    const bool isAC = IsACCoupled(nBoardNo, nChannelNo);
    out[0] = 1.0;
    out[1] = 0.0;
    if (board->getSelfCalEepromXml() == nullptr)
        return logged(ERR_INTERNAL_ERROR);
    const pugi::xml_node selfCal = board->getSelfCalNode();
    if (!selfCal)
        return 0;
    // Channel 2 with range ID 3 gives AI2/ADC/Range/ID3/, to which the value's name is added.
    const std::string entry = fmt::format("AI{}/ADC/Range/ID{}/", nChannelNo, record->HWRangeNode0.ID);
    out[0] = scannedDouble(xpugi::selectChildPath(selfCal, entry + "Gain"), 1.0);
    // The offset depends on the coupling and is scaled by 1000: a stored 0.0005 becomes 0.5. A
    // missing entry counts as 0.
    out[1] = scannedDouble(xpugi::selectChildPath(selfCal, entry + (isAC ? "OffsetAC" : "Offset")), 0.0) * 1000.0;
    return 0;
}

int CalAccessBase::getBoardCorrectionPair(QorinDeviceRecord* record, int channel, double out[2])
{
    // at() throws for a channel outside the array, and a negative one turns into a huge index and
    // throws too. The record pointer itself is not checked and must not be null.
    const tagBOARD_AI_CHANNEL_PROP& c = record->m_ai_channels.at(static_cast<size_t>(channel));
    out[0] = c.SpecialGain;
    out[1] = c.SpecialOffset;
    return 0;
}

// Searches the AI_ADC nodes of all CalMethod children and returns the first whose Tag equals the
// given text exactly, including case. Nodes without a Tag are passed over, even for an empty tag,
// and no match gives an empty node.
pugi::xml_node selectCalMethodWithTag(pugi::xml_node root, std::string_view tag)
{
    for (const pugi::xml_node method : root.children("CalMethod"))
        for (const pugi::xml_node adc : method.children("AI_ADC"))
            if (const pugi::xml_attribute t = adc.attribute("Tag"); t && tag == t.value())
                return adc;
    return {};
}

} // namespace cal
