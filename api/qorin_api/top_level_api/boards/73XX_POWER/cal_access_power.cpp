/*
 * Turns a channel's calibration source into FPGA gain and offset registers. writeCalData looks for
 * a sensor-module template in the board's TEDS document and picks the path: two-point line, range
 * tables or the base class. The two-point path reads four numbers, derives a line, merges the
 * board's correction pair and writes both registers, then the board-specific data. In result codes
 * a positive value is an error, and most steps let a negative one pass as a warning.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/cal_access_power.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_range_cal.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/cal/cal_formulas.h"
#include "qorin_api/top_level_api/cal/cal_support.h"
#include "qorin_api/top_level_api/cal/lv_potentiometer_cal.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace cal {
namespace {

constexpr int kLastBoard = 128;
constexpr int kAdcMode1 = 1;
constexpr float kAdcMode1Range = 10.0F;
constexpr int kCurrentTransformerAmplifier = 13;
// 2^24 - 1, the number of steps between the lowest and highest code of a 24-bit value.
constexpr double kFullScaleCounts = 16777215.0;

// Must come before any indexing with the channel, because callers cast it to size_t and a negative
// number would become a huge index.
bool validChannel(int board, int channel)
{
    if (board < 0 || board > kLastBoard || channel < 0)
        return false;
    const QorinDeviceRecord* record = board_plugins::boardOf(board).getDeviceRecord();
    return record != nullptr && channel < record->m_channel_counts.ai;
}

} // namespace

float singlePrecision(double x)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    // A double outside the float range must not be cast, as the language leaves that conversion
    // undefined; 1e39 becomes +infinity here and -1e39 -infinity. NaN fails the comparison and is
    // cast as NaN.
    if (std::fabs(x) > kMax)
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(std::signbit(x) ? -1 : 1));
    return static_cast<float>(x);
}

pugi::xml_node powerTedsTemplate(int board, int channel, int number)
{
    const pugi::xml_document* teds = board_plugins::boardOf(board).getTedsDoc();
    if (teds == nullptr)
        return {};
    // For channel 2 and template 57 the path is AI2/TEDSData/TEDSInfo/Template[@Number=57],
    // relative to the root element. Without a match pugixml yields an empty node, which callers
    // test as false.
    return teds->document_element()
        .select_node(fmt::format("AI{}/TEDSData/TEDSInfo/Template[@Number={}]", channel, number).c_str())
        .node();
}

std::optional<double> tedsPropertyNumber(pugi::xml_node templ, std::string_view name)
{
    for (const pugi::xml_node property : templ.children("Property")) {
        if (name != property.attribute("Name").value())
            continue;
        double value = 0.0;
        if (support::wholeNumber(xpugi::getNodeText(property), value))
            return value;
        // The first property of that name decides: if its text is not a number, a later one of the
        // same name is not tried.
        return {};
    }
    return {};
}

int CalAccess_73xxPower::writeCalData(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QORIN_LOG(4, ::uni::log::RecordLevel::critical, "Call");
    if (!validChannel(nBoardNo, nChannelNo))
        return ERR_INTERNAL_ERROR;
    // The order is a priority: a channel with both 55 and 56 uses 55. Once a template is found its
    // result is final, so an unusable one gives an error and not the base class's calibration.
    for (const int number : {55, 56, 57}) {
        const pugi::xml_node templ = powerTedsTemplate(nBoardNo, nChannelNo, number);
        if (!templ)
            continue;
        if (number == 57)
            return power_range_cal::writeTemplate57(nBoardNo, nChannelNo, templ);
        return writeCalDataSubGeneric(nBoardNo, nChannelNo, templ);
    }
    return CalAccessBase::writeCalData(nBoardNo, nChannelNo);
}

int CalAccess_73xxPower::writeCalDataSubGeneric(int board, int channel, pugi::xml_node templ)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    // A property that is missing or not a number leaves the template unusable.
    std::array<double, 4> values {};
    const std::array<const char*, 4> names {"AdcMinValue", "AdcMaxValue", "AdcDisplayedMinValue",
                                            "AdcDisplayedMaxValue"};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::optional<double> value = tedsPropertyNumber(templ, names[i]);
        if (!value) {
            logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
            return ERROR_TEDS_DATA_INVALID;
        }
        values[i] = *value;
    }
    // The names bind by position, so they must stay in the order of the names array above.
    const auto [adcMin, adcMax, dispMin, dispMax] = values;
    double line[2] = {};
    // Any non-zero code stops here, warnings included, since the rest divides by the gain of this
    // line.
    if (const int r = calcGainOffsetTwoPoint(line, dispMin, dispMax, adcMin, adcMax); r != 0) {
        logNonZero(qorinTraceScope, r);
        return r;
    }
    const double gain = line[0];
    const double offset = line[1];
    // Neutral pair, gain 1 and offset 0, which stays in force where the look-up writes nothing.
    double correction[2] = {1.0, 0.0};
    getBoardCorrectionPair(board_plugins::boardOf(board).getDeviceRecord(), channel, correction);
    const auto specialGain = singlePrecision(correction[0]);
    const auto specialOffset = singlePrecision(correction[1]);
    // Displayed span per count, scaled by a million: a span of -10 to 10 gives 20 / 16777215 *
    // 1000000, about 1.192.
    const auto lsb = singlePrecision((dispMax - dispMin) / kFullScaleCounts * 1000000.0);
    const auto inverseGain = singlePrecision(1.0 / gain);
    const auto q = singlePrecision(offset * (1.0 / gain) * 1000.0);
    // q and lsb / 1000 are both in thousandths of the displayed unit, so their quotient is a
    // number of counts. With gain 1, offset 0.001, a neutral correction and the span of 20, q is 1
    // and the value about -838.9.
    const float offsetValue = ((-specialOffset / specialGain) - q) / (lsb / 1000.0F) / inverseGain;
    const uint32_t offsetRegister = floatToReg24(offsetValue);

    uint32_t gainRegister = 0;
    const int r1 = determineGainRegisterVal(board, specialGain * inverseGain, &gainRegister);
    logNonZero(qorinTraceScope, r1);
    int result = r1;
    int index = -1;
    const int r2 = getRegisterChannel(board, channel, &index);
    logNonZero(qorinTraceScope, r2);
    result = combineResult(result, r2);
    // Without a register channel there is no valid target, as index may still be -1, so an error
    // returns before the write.
    if (r2 > 0)
        return result;
    const int r3 = writeFPGAGainOffsetRegister(board, index, gainRegister, offsetRegister);
    logNonZero(qorinTraceScope, r3);
    result = combineResult(result, r3);
    if (r3 > 0)
        return result;
    // An error here replaces the merged result; any other code leaves that result as it was.
    if (const int r4 = SetBoardSpecCalData(board, channel); r4 > 0) {
        logNonZero(qorinTraceScope, r4);
        return r4;
    }
    return result;
}

int CalAccess_73xxPower::getHWRange(int board, int channel, int kind, _sValNode& out)
{
    // Set before the checks, so a caller that overlooks the error code still finds an ID of -1 and
    // not an old entry.
    out.ID = -1;
    if (!validChannel(board, channel))
        return ERR_INTERNAL_ERROR;
    if (board_plugins::recordOf(board).m_ai_channels[static_cast<size_t>(channel)].adcmode == kAdcMode1) {
        out = {0, kAdcMode1Range};
        return 0;
    }
    return CalAccessBase::getHWRange(board, channel, kind, out);
}

pugi::xml_node CalAccess_73xxPower::getCalMethodNode(int channel, pugi::xml_node root)
{
    // A missing node or attribute does not fail here: pugixml then supplies an empty text, and
    // selectCalMethodWithTag decides what matches.
    const pugi::xml_node adc = xpugi::selectChildPath(root, fmt::format("BaseCal/AI{}/ADC", channel));
    return selectCalMethodWithTag(root, adc.attribute("Tag").value());
}

bool CalAccess_73xxPower::isCurrentViaShunt(int board, int channel)
{
    // A channel without template 57 passes an empty node and counts as a shunt channel, like a
    // module of any amplifier type but 13.
    return getAmplifierType(powerTedsTemplate(board, channel, 57)) != kCurrentTransformerAmplifier;
}

} // namespace cal
