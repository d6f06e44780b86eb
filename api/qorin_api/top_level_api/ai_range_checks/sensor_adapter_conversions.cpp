/*
 * Converts between a channel's logical range and the range its amplifier has to cover when a
 * sensor adapter sits between sensor and board. Voltage and charge adapters are treated as a
 * straight line between their input range and their physical output in volts, used in either
 * direction. For thermocouple and RTD adapters the logical range cuts a linearisation table, whose
 * end points give the amplifier range and which is then handed to the board. The conversions first
 * check that the adapter is of the matching type, and they write the range members after the last
 * check that can fail.
 */
#include "qorin_api/top_level_api/ai_range_checks/sensor_adapter_conversions.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/ai_range_checks/conversion_support.h"
#include "qorin_api/top_level_api/ai_range_checks/interpolate_table.h"
#include "qorin_api/top_level_api/ai_range_checks/lin_tables.h"
#include "qorin_api/top_level_api/ai_range_checks/range_checks.h"
#include "qorin_api/top_level_api/ai_range_checks/result_log.h"
#include "qorin_api/units/scalar_text.h"

#include <memory>

namespace sensor_adapter_detail {

using namespace conversion_support;

// Serves as the quantity to test units against; the charge calculations themselves run in
// picocoulomb.
constexpr int32_t kCoulomb = 0xB0000;
constexpr double kRtdCurrent = 0.00125; // A through the RTD adapter's sensor

// A channel outside 0 to 31 is answered like one without an adapter. The shared pointer keeps the
// adapter data alive while a conversion uses it.
std::shared_ptr<teds::SensorAdapterData> adapterOf(int board, int channel)
{
    QorinBoard* owner = QorinBoardMgr::instance()->getBoard(board);
    if (channel < 0 || channel >= 32)
        return nullptr;
    return owner->getSensorAdapterData(channel);
}

// The adapter's input range when it is of the unit's quantity.
bool inputRange(const teds::SensorAdapterData& adapter, int32_t unit, Scalar& low, Scalar& high)
{
    // The order matters: getSNXInputRange fills low and high, and their units mean something only
    // once it has succeeded.
    return getSNXInputRange(low, high, adapter.getType()) && low.hasKind(unit) && high.hasKind(unit);
}

// y at x on the line through (x0, y0) and (x1, y1).
std::optional<float> onLine(double x0, double y0, double x1, double y1, double x, bool extrapolate)
{
    // Through (10, 100) and (0, 0), x = 4 gives 40. The extrapolate flag decides about an x beyond
    // the two points, and an empty result tells the caller that there is no value.
    const auto point = interpolateTable({{x0, y0}, {x1, y1}}, x, extrapolate);
    if (!point)
        return std::nullopt;
    return static_cast<float>(point->second);
}

// Table operations: an error ends the step as ERR_INTERNAL_ERROR (logged), a warning is logged
// and the step goes on.
#define QN_TABLE_STEP(call)                                                                               \
    do {                                                                                                  \
        const int qnStep = (call);                                                                        \
        if (qnStep > 0) {                                                                                 \
            QN_RANGE_LOG_RESULT(ERR_INTERNAL_ERROR);                                                      \
            return ERR_INTERNAL_ERROR;                                                                    \
        }                                                                                                 \
        QN_RANGE_LOG_RESULT(qnStep);                                                                      \
    } while (false)

// Logs the code and leaves the calling function. The argument is evaluated twice, so pass a
// constant and not a call.
#define QN_ADAPTER_FAIL(code)                                                                             \
    do {                                                                                                  \
        QN_RANGE_LOG_RESULT(code);                                                                        \
        return code;                                                                                      \
    } while (false)

// Shifts both bounds by the input offset, lower bound first: -1 to 1 with an offset of 0.5 becomes
// -0.5 to 1.5, in the channel's range unit.
std::pair<Scalar, Scalar> offsetRange(const tagBOARD_AI_CHANNEL_PROP& prop)
{
    const float offset = effectiveInputOffset(prop);
    return {{prop.RangeMin + offset, rangeUnit(prop)}, {prop.RangeMax + offset, rangeUnit(prop)}};
}

} // namespace sensor_adapter_detail

using namespace sensor_adapter_detail;

// Reverse of LogicalSNXVoltageToAmplifierRange for the range bounds. A missing adapter is an error
// here, whereas the logical to amplifier direction answers a warning.
int AmplifierToLocicalSNXVoltage(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter || !adapter->isVoltage())
        return ERROR_AI_MODE_NOT_VALID;
    Scalar low;
    Scalar high;
    if (!inputRange(*adapter, kVolt, low, high))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    const double physMax = adapter->getMaxPhysVal().convertTo(kVolt).value;
    const double physMin = adapter->getMinPhysVal().convertTo(kVolt).value;
    // The physical output is x and the adapter input is y. With inputs of -50 to 50 V on outputs
    // of -5 to 5 V, an HWRangeMax of 1 V gives a RangeMax of 10 V.
    const auto rangeMax = onLine(physMax, high.convertTo(kVolt).value, physMin, low.convertTo(kVolt).value,
                                 prop.HWRangeMax, true);
    const auto rangeMin = onLine(physMax, high.convertTo(kVolt).value, physMin, low.convertTo(kVolt).value,
                                 prop.HWRangeMin, true);
    if (!rangeMax || !rangeMin)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    // Both bounds are known by now, so a failed interpolation cannot leave a half-converted range.
    // The unit is set with them because the new numbers are volts, whatever unit the range had
    // before.
    prop.RangeMax = *rangeMax;
    prop.RangeMin = *rangeMin;
    prop.rangeunit = kVolt;
    return 0;
}

int AmpifierToLogicalSNXCharge(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter || !adapter->isCharge())
        return ERROR_AI_MODE_NOT_VALID;
    Scalar low;
    Scalar high;
    if (!inputRange(*adapter, kCoulomb, low, high))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    // The output side stays in volts while the input side is in picocoulomb: with -1000 to 1000 pC
    // on -10 to 10 V, an HWRangeMax of 5 V gives 500 pC.
    const double physMax = adapter->getMaxPhysVal().convertTo(kVolt).value;
    const double physMin = adapter->getMinPhysVal().convertTo(kVolt).value;
    const double chargeMax = high.convertTo(kPicoCoulomb).value;
    const double chargeMin = low.convertTo(kPicoCoulomb).value;
    const auto rangeMax = onLine(physMax, chargeMax, physMin, chargeMin, prop.HWRangeMax, true);
    const auto rangeMin = onLine(physMax, chargeMax, physMin, chargeMin, prop.HWRangeMin, true);
    if (!rangeMax || !rangeMin)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    prop.RangeMax = *rangeMax;
    prop.RangeMin = *rangeMin;
    prop.rangeunit = kPicoCoulomb;
    return 0;
}

int AmplifierToLocicalTempSNXTerm(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter || !adapter->isThermocouple())
        return ERROR_AI_MODE_NOT_VALID;
    lintable_t table;
    QN_TABLE_STEP(FillLinTableFromXML(prop, board, table));
    QN_TABLE_STEP(LinTableRescale(table, {adapter->getMinPhysVal(), adapter->getMaxPhysVal()}));
    // The rescaled table gives no logical range in this direction.
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// A missing adapter leaves the record unchanged and gives a warning, so the caller can tell it
// from an adapter of the wrong type, which is an error.
int LogicalSNXVoltageToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter)
        return WARNING_AI_MODE_SNX_NO_SNX_DATA;
    if (!adapter->isVoltage())
        QN_ADAPTER_FAIL(ERROR_AI_MODE_NOT_VALID);
    Scalar low;
    Scalar high;
    if (!inputRange(*adapter, kVolt, low, high))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    const auto [lower, upper] = offsetRange(prop);
    // Range units such as mV pass, since the quantity is what counts; any other quantity could not
    // be placed on the adapter's voltage line.
    if (!upper.hasKind(kVolt) || !lower.hasKind(kVolt))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    const double inMax = high.convertTo(kVolt).value;
    const double inMin = low.convertTo(kVolt).value;
    const double physMax = adapter->getMaxPhysVal().convertTo(kVolt).value;
    const double physMin = adapter->getMinPhysVal().convertTo(kVolt).value;
    // Same line with the axes swapped: with inputs of -50 to 50 V on outputs of -5 to 5 V, an
    // upper bound of 10 V needs 1 V at the amplifier. Extrapolation is on, so a bound beyond the
    // adapter's input range is still converted.
    const auto hwMax = onLine(inMax, physMax, inMin, physMin, upper.convertTo(kVolt).value, true);
    const auto hwMin = onLine(inMax, physMax, inMin, physMin, lower.convertTo(kVolt).value, true);
    if (!hwMax || !hwMin)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    prop.HWRangeMax = *hwMax;
    prop.HWRangeMin = *hwMin;
    // The offset is already part of the shifted bounds; keeping it here as well would count it
    // twice.
    prop.HWInputOffset = 0.0F;
    return 0;
}

int LogicalSNXChargeToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter)
        return WARNING_AI_MODE_SNX_NO_SNX_DATA;
    if (!adapter->isCharge())
        QN_ADAPTER_FAIL(ERROR_AI_MODE_NOT_VALID);
    Scalar low;
    Scalar high;
    if (!inputRange(*adapter, kCoulomb, low, high))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    const Scalar upper {prop.RangeMax, rangeUnit(prop)};
    const Scalar lower {prop.RangeMin, rangeUnit(prop)};
    if (!upper.hasKind(kCoulomb) || !lower.hasKind(kCoulomb))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    // Both sides of the line use picocoulomb, so a range in another charge unit is converted
    // first: 20 nC is 20000 pC, and with 100000 pC at 10 V and zero at 0 V that gives 2 V.
    const double inMax = high.convertTo(kPicoCoulomb).value;
    const double inMin = low.convertTo(kPicoCoulomb).value;
    const double physMax = adapter->getMaxPhysVal().convertTo(kVolt).value;
    const double physMin = adapter->getMinPhysVal().convertTo(kVolt).value;
    const auto hwMax = onLine(inMax, physMax, inMin, physMin, upper.convertTo(kPicoCoulomb).value, true);
    const auto hwMin = onLine(inMax, physMax, inMin, physMin, lower.convertTo(kPicoCoulomb).value, true);
    if (!hwMax || !hwMin)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    prop.HWRangeMax = *hwMax;
    prop.HWRangeMin = *hwMin;
    prop.HWInputOffset = 0.0F;
    return 0;
}

// The one conversion here that goes on without an adapter: the range and the table are still set,
// and the closing warning reports that no adapter data went into them.
int LogicalTempSNXTermToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (adapter && !adapter->isThermocouple())
        return ERROR_AI_MODE_NOT_VALID;
    lintable_t table;
    QN_TABLE_STEP(FillLinTableFromXML(prop, board, table));
    // Without an adapter the table keeps its own electrical values.
    if (adapter)
        QN_TABLE_STEP(LinTableRescale(table, {adapter->getMinPhysVal(), adapter->getMaxPhysVal()}));
    lintable_t cut;
    // Cutting follows the rescaling, so the points that remain already carry the adapter's output
    // values. The cut uses the logical range with its input offset, which is why HWInputOffset
    // ends as zero.
    QN_TABLE_STEP(LinTableCutRange(cut, table, offsetRange(prop)));
    lintable_t resampled;
    QN_TABLE_STEP(LinTableResample(resampled, cut, 128));
    // The ends of the table are read before the table is moved to the board; afterwards resampled
    // must not be used.
    prop.HWRangeMax = resampled.points.back().val.convertTo(kVolt).value;
    prop.HWRangeMin = resampled.points.front().val.convertTo(kVolt).value;
    prop.HWInputOffset = 0.0F;
    QorinBoardMgr::instance()->getBoard(board)->setLinearisationTable(channel, std::move(resampled));
    return adapter ? 0 : WARNING_AI_MODE_SNX_NO_SNX_DATA;
}

int LogicalTempSNXRTDToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter)
        return WARNING_AI_MODE_SNX_NO_SNX_DATA;
    if (!adapter->isRTD())
        return ERROR_AI_MODE_NOT_VALID;
    lintable_t table;
    QN_TABLE_STEP(FillLinTableFromXML(prop, board, table));
    // Turns the adapter's output voltages into the resistances that would cause them at the sensor
    // current: 0.125 V / 0.00125 A = 100 ohm. The table can then be rescaled from ohm to ohm.
    const double physLow = adapter->getMinPhysVal().convertTo(kVolt).value / kRtdCurrent;
    const double physHigh = adapter->getMaxPhysVal().convertTo(kVolt).value / kRtdCurrent;
    Scalar low;
    Scalar high;
    if (!inputRange(*adapter, kOhm, low, high))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    const double inMax = high.convertTo(kOhm).value;
    const double inMin = low.convertTo(kOhm).value;
    // Finds where the table's smallest and largest resistance land behind the adapter. With inputs
    // of 0 to 1000 ohm and outputs of 0 to 2000 ohm, 100 ohm becomes 200 ohm. Extrapolation is
    // off, unlike in the voltage and charge conversions.
    const auto a = onLine(inMax, physHigh, inMin, physLow, table.minVal().convertTo(kOhm).value, false);
    const auto b = onLine(inMax, physHigh, inMin, physLow, table.maxVal().convertTo(kOhm).value, false);
    if (!a || !b)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    QN_TABLE_STEP(LinTableRescale(table, {{*a, kOhm}, {*b, kOhm}}));
    lintable_t cut;
    QN_TABLE_STEP(LinTableCutRange(cut, table, offsetRange(prop)));
    std::string nominalText;
    const bool hasNominal = cut.getAttribute("Res0", nominalText);
    const Scalar nominal = parseScalar(nominalText.c_str(), nullptr);
    // The nominal resistance is the divisor of the scale below, so it must be present, a
    // resistance and not zero.
    if (!hasNominal || !nominal.hasKind(kOhm) || nominal.value == 0.0F)
        return ERR_INTERNAL_ERROR;
    // The table's nominal resistance scaled to the sensor's.
    const float scale = prop.SensorRes0.toBaseUnit().value / nominal.toBaseUnit().value;
    // Changes the electrical value of each point and leaves its logical one, so the earlier cut to
    // the logical range stays valid.
    for (LinTablePoint& point : cut.points)
        point.val = point.val * scale;
    lintable_t resampled;
    QN_TABLE_STEP(LinTableResample(resampled, cut, 128));
    // Resistance times sensor current is the voltage the amplifier sees: 200 ohm gives 0.25 V. The
    // table passed to the board keeps its values as resistances.
    prop.HWRangeMax = static_cast<float>(resampled.points.back().val.convertTo(kOhm).value * kRtdCurrent);
    prop.HWRangeMin = static_cast<float>(resampled.points.front().val.convertTo(kOhm).value * kRtdCurrent);
    prop.HWInputOffset = 0.0F;
    QorinBoardMgr::instance()->getBoard(board)->setLinearisationTable(channel, std::move(resampled));
    return 0;
}
