/*
 * Converts the ranges of channels behind a sensor adapter in both directions. Voltage and charge
 * adapters use a straight line between the adapter's input range and its physical output range,
 * read one way or the other by swapping the axes. Thermocouple and RTD channels towards the
 * amplifier fit a linearisation table instead and read the amplifier range off its ends. Each
 * conversion fetches the adapter and checks its kind, works in local variables, and writes the
 * record only once the values it needs exist; a new table goes to the board last.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/sensor_adapter_conversions.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_support.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/interpolate_table.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/lin_tables.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/result_log.h"
#include "qorin_api/units/scalar_text.h"

#include <memory>

namespace sensor_adapter_detail {

using namespace conversion_support;

// Names the quantity for hasKind tests; the charge numbers themselves are converted to
// kPicoCoulomb.
constexpr int32_t kCoulomb = 0xB0000;
// Turns the adapter's output volts into ohms and the finished ohms back into volts, so both
// directions must use the same value: 0.25 V / 0.00125 A = 200 Ohm.
constexpr double kRtdCurrent = 0.00125; // A through the RTD adapter's sensor

// A channel outside 0..31 gives null, which callers cannot tell from a missing adapter. The board
// is looked up before the channel is tested.
std::shared_ptr<IfSNXData> adapterOf(int board, int channel)
{
    QorinBoard* owner = QorinBoardMgr::instance()->getBoard(board);
    if (channel < 0 || channel >= 32)
        return nullptr;
    return owner->getSensorAdapterData(channel);
}

// The adapter's input range when it is of the unit's quantity.
bool inputRange(const IfSNXData& adapter, int32_t unit, Scalar& low, Scalar& high)
{
    // The order of the tests matters: low and high are filled only when getSNXInputRange returns
    // true, so their kind may be tested only after it.
    return getSNXInputRange(low, high, static_cast<uint32_t>(adapter.getType())) && low.hasKind(unit) && high.hasKind(unit);
}

// y at x on the line through (x0, y0) and (x1, y1).
std::optional<float> onLine(double x0, double y0, double x1, double y1, double x, bool extrapolate)
{
    // Works in double and narrows to float only at the end. An empty result is passed on, so
    // callers must test it before dereferencing.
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

// Returns from the function that uses it. The argument is expanded twice, so pass a constant and
// not a call; the do-while lets it stand as the unbraced body of an if.
#define QN_ADAPTER_FAIL(code)                                                                             \
    do {                                                                                                  \
        QN_RANGE_LOG_RESULT(code);                                                                        \
        return code;                                                                                      \
    } while (false)

// The adapter's line: its input range (in unit) against its physical output range (in V).
struct AdapterLine {
    // Input side, in the unit the caller asked lineOf for.
    double inMin;
    double inMax;
    // In V as lineOf fills them; the RTD conversion divides both by kRtdCurrent and treats them as
    // Ohm from then on.
    double physMin;
    double physMax;
};

// kind is the quantity the input range must have, unit the one its numbers are returned in: the
// charge conversions pass kCoulomb and kPicoCoulomb. The result is empty for an adapter type
// without a fixed input range or with one of another quantity.
std::optional<AdapterLine> lineOf(const IfSNXData& adapter, int32_t kind, int32_t unit)
{
    Scalar low;
    Scalar high;
    if (!inputRange(adapter, kind, low, high))
        return std::nullopt;
    return AdapterLine {low.convertTo(unit).value, high.convertTo(unit).value,
                        adapter.getMinPhysVal().convertTo(kVolt).value, adapter.getMaxPhysVal().convertTo(kVolt).value};
}

// The logical range from the amplifier range (physical side) on the line, in unit.
int amplifierToInput(const AdapterLine& line, int32_t unit, tagBOARD_AI_CHANNEL_PROP& prop)
{
    // The physical side is x here. With an input range of -50..50 V on an output of -5..5 V, an
    // HWRangeMax of 2 V gives a RangeMax of 20 V. Extrapolation is on, so an amplifier range wider
    // than the adapter's output continues along the line.
    const auto rangeMax = onLine(line.physMax, line.inMax, line.physMin, line.inMin, prop.HWRangeMax, true);
    const auto rangeMin = onLine(line.physMax, line.inMax, line.physMin, line.inMin, prop.HWRangeMin, true);
    // Both bounds are tested before the first write, so a failure cannot leave one new and one old
    // bound in the record.
    if (!rangeMax || !rangeMin)
        return ERR_INTERNAL_ERROR;
    prop.RangeMax = *rangeMax;
    prop.RangeMin = *rangeMin;
    // The bounds are now in the line's unit, so the record's former prefix has to be replaced
    // along with them.
    prop.rangeunit = static_cast<uint32_t>(unit);
    return 0;
}

// The amplifier range from the input-side bounds upper and lower on the line.
int inputToAmplifier(const AdapterLine& line, double upper, double lower, tagBOARD_AI_CHANNEL_PROP& prop)
{
    // The same line with the axes swapped: with -50..50 V on -5..5 V, an upper bound of 20 V gives
    // an HWRangeMax of 2 V. upper and lower must be in the unit the line was built with.
    const auto hwMax = onLine(line.inMax, line.physMax, line.inMin, line.physMin, upper, true);
    const auto hwMin = onLine(line.inMax, line.physMax, line.inMin, line.physMin, lower, true);
    if (!hwMax || !hwMin)
        return ERR_INTERNAL_ERROR;
    prop.HWRangeMax = *hwMax;
    prop.HWRangeMin = *hwMin;
    // The voltage conversion passes bounds that already contain the input offset, so an amplifier
    // offset on top would count it twice.
    prop.HWInputOffset = 0.0F;
    return 0;
}

// Returns {lower, upper} in the range's own unit, both moved by the same offset: -10..10 with an
// effective offset of 2 becomes -8..12. The span stays as it was.
std::pair<Scalar, Scalar> offsetRange(const tagBOARD_AI_CHANNEL_PROP& prop)
{
    const float offset = effectiveInputOffset(prop);
    return {{prop.RangeMin + offset, rangeUnit(prop)}, {prop.RangeMax + offset, rangeUnit(prop)}};
}

} // namespace sensor_adapter_detail

using namespace sensor_adapter_detail;

// The old rangeunit is not read: the result is in V whatever prefix the record had. A missing
// adapter and one of another kind give the same error, returned before the logging below.
int AmplifierToLocicalSNXVoltage(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter || !adapter->isVoltageAdapter())
        return ERROR_AI_MODE_NOT_VALID;
    const std::optional<AdapterLine> line = lineOf(*adapter, kVolt, kVolt);
    const int result = line ? amplifierToInput(*line, kVolt, prop) : ERR_INTERNAL_ERROR;
    QN_RANGE_LOG_RESULT(result);
    return result;
}

// The physical side is in V and the input side in pC, so the logical range comes out in pC and
// rangeunit is set to match.
int AmpifierToLogicalSNXCharge(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter || !adapter->isChargeAdapter())
        return ERROR_AI_MODE_NOT_VALID;
    const std::optional<AdapterLine> line = lineOf(*adapter, kCoulomb, kPicoCoulomb);
    const int result = line ? amplifierToInput(*line, kPicoCoulomb, prop) : ERR_INTERNAL_ERROR;
    QN_RANGE_LOG_RESULT(result);
    return result;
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

int LogicalSNXVoltageToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    // Must come before the first use of the adapter. The record keeps its amplifier range in this
    // case.
    if (!adapter)
        return WARNING_AI_MODE_SNX_NO_SNX_DATA;
    if (!adapter->isVoltageAdapter())
        QN_ADAPTER_FAIL(ERROR_AI_MODE_NOT_VALID);
    const std::optional<AdapterLine> line = lineOf(*adapter, kVolt, kVolt);
    // The pair comes lower bound first, while inputToAmplifier takes the upper one first. Both are
    // plain doubles there, so the compiler would not notice a swap.
    const auto [lower, upper] = offsetRange(prop);
    // The quantity is tested before convertTo: a range in mA, for example, has no value in V and
    // ends here with the record untouched.
    if (!line || !upper.hasKind(kVolt) || !lower.hasKind(kVolt))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    const int result = inputToAmplifier(*line, upper.convertTo(kVolt).value, lower.convertTo(kVolt).value, prop);
    QN_RANGE_LOG_RESULT(result);
    return result;
}

int LogicalSNXChargeToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    if (!adapter)
        return WARNING_AI_MODE_SNX_NO_SNX_DATA;
    if (!adapter->isChargeAdapter())
        QN_ADAPTER_FAIL(ERROR_AI_MODE_NOT_VALID);
    const std::optional<AdapterLine> line = lineOf(*adapter, kCoulomb, kPicoCoulomb);
    // The input offset takes no part here.
    const Scalar upper {prop.RangeMax, rangeUnit(prop)};
    const Scalar lower {prop.RangeMin, rangeUnit(prop)};
    if (!line || !upper.hasKind(kCoulomb) || !lower.hasKind(kCoulomb))
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    // The line was built in pC, so the bounds must be too: a range end of 2 nC has to enter as
    // 2000.
    const int result =
        inputToAmplifier(*line, upper.convertTo(kPicoCoulomb).value, lower.convertTo(kPicoCoulomb).value, prop);
    QN_RANGE_LOG_RESULT(result);
    return result;
}

int LogicalTempSNXTermToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board), uni::log::intItem(" int chnno = %d,", channel),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto adapter = adapterOf(board, channel);
    // A null adapter passes this test on purpose of the flow below: the ranges and the table are
    // still computed, and only the final result reports the missing adapter.
    if (adapter && !adapter->isThermocouple())
        return ERROR_AI_MODE_NOT_VALID;
    lintable_t table;
    QN_TABLE_STEP(FillLinTableFromXML(prop, board, table));
    // Without an adapter the table keeps its own electrical values.
    if (adapter)
        QN_TABLE_STEP(LinTableRescale(table, {adapter->getMinPhysVal(), adapter->getMaxPhysVal()}));
    lintable_t cut;
    // The cut follows the rescaling, so the remaining points already carry the adapter's output
    // values. The bounds are the logical range moved by the input offset.
    QN_TABLE_STEP(LinTableCutRange(cut, table, offsetRange(prop)));
    lintable_t resampled;
    QN_TABLE_STEP(LinTableResample(resampled, cut, 128));
    // The ends of the resampled table are the amplifier range, which relies on the electrical
    // values rising from the first point to the last.
    prop.HWRangeMax = resampled.points.back().val.convertTo(kVolt).value;
    prop.HWRangeMin = resampled.points.front().val.convertTo(kVolt).value;
    prop.HWInputOffset = 0.0F;
    // Comes after the last step that can fail and after the range was read: resampled is moved
    // from here and must not be used again.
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
    // Unlike the thermocouple conversion, this one cannot go on without an adapter, because its
    // line and current are needed below.
    if (!adapter->isRtdAdapter())
        return ERROR_AI_MODE_NOT_VALID;
    lintable_t table;
    QN_TABLE_STEP(FillLinTableFromXML(prop, board, table));
    // The physical output range as resistances at the adapter's current.
    std::optional<AdapterLine> line = lineOf(*adapter, kOhm, kOhm);
    if (!line)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    // From here the line maps sensor resistance to the resistance that would give the adapter's
    // output voltage at kRtdCurrent.
    line->physMin /= kRtdCurrent;
    line->physMax /= kRtdCurrent;
    // Both ends of the table are sent through the line. Extrapolation is off here, unlike in the
    // voltage and charge conversions, so a table end is not carried on beyond the adapter's input
    // range.
    const auto a = onLine(line->inMax, line->physMax, line->inMin, line->physMin, table.minVal().convertTo(kOhm).value, false);
    const auto b = onLine(line->inMax, line->physMax, line->inMin, line->physMin, table.maxVal().convertTo(kOhm).value, false);
    if (!a || !b)
        QN_ADAPTER_FAIL(ERR_INTERNAL_ERROR);
    QN_TABLE_STEP(LinTableRescale(table, {{*a, kOhm}, {*b, kOhm}}));
    lintable_t cut;
    QN_TABLE_STEP(LinTableCutRange(cut, table, offsetRange(prop)));
    std::string nominalText;
    // Read from the cut table, so it relies on LinTableCutRange carrying the table's attributes
    // over.
    const bool hasNominal = cut.getAttribute("Res0", nominalText);
    const Scalar nominal = parseScalar(nominalText.c_str(), nullptr);
    // The zero test protects the division that follows, and the kind test keeps a value that is no
    // resistance out of the ratio.
    if (!hasNominal || !nominal.hasKind(kOhm) || nominal.value == 0.0F)
        return ERR_INTERNAL_ERROR;
    // The table's nominal resistance scaled to the sensor's.
    const float scale = prop.SensorRes0.toBaseUnit().value / nominal.toBaseUnit().value;
    // Only the resistances are scaled, not the quantity they are paired with. A sensor of 1000 Ohm
    // on a table for 100 Ohm gives a factor of 10, so a point at 138.5 Ohm moves to 1385 Ohm.
    for (LinTablePoint& point : cut.points)
        point.val = point.val * scale;
    lintable_t resampled;
    QN_TABLE_STEP(LinTableResample(resampled, cut, 128));
    // Resistance times current gives the amplifier's volts: 138.5 Ohm * 0.00125 A = 0.173125 V.
    prop.HWRangeMax = static_cast<float>(resampled.points.back().val.convertTo(kOhm).value * kRtdCurrent);
    prop.HWRangeMin = static_cast<float>(resampled.points.front().val.convertTo(kOhm).value * kRtdCurrent);
    prop.HWInputOffset = 0.0F;
    QorinBoardMgr::instance()->getBoard(board)->setLinearisationTable(channel, std::move(resampled));
    return 0;
}
