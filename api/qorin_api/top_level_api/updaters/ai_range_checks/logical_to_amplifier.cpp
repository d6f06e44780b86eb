/*
 * Converts a channel's logical range into the electrical bounds at its amplifier, in place in one
 * tagBOARD_AI_CHANNEL_PROP record. LogicalRangeToAmplifierRange looks up the Conversion of the
 * mode, convert calls the function for it, and DeterminFinalAmpliferRange then derives AmplRange
 * from the HW members. The conversions defined here first collect what they need (range in a fixed
 * unit, excitation, shunt, board factor, table values) and write the HW members only after their
 * last check, so a new early return has to stay ahead of those writes.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/logical_to_amplifier.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/board_type_factors.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_dispatch.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_support.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/lin_tables.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/result_log.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/sensor_adapter_conversions.h"

#include <cmath>
#include <functional>

namespace logical_to_amplifier_detail {

using namespace conversion_support;

// Both bounds of the logical range in unit; none when either is of another quantity.
std::optional<std::pair<Scalar, Scalar>> rangeIn(const tagBOARD_AI_CHANNEL_PROP& prop, int32_t unit)
{
    const Scalar low = Scalar {prop.RangeMin, rangeUnit(prop)}.convertTo(unit);
    const Scalar high = Scalar {prop.RangeMax, rangeUnit(prop)}.convertTo(unit);
    // A failed conversion shows in the unit of the result, so the unit is compared and not the
    // value.
    if (low.unit != unit || high.unit != unit)
        return std::nullopt;
    return std::pair {low, high};
}

// Checks no unit itself. The offset carries the range's unit, so a caller that has passed rangeIn
// with the same unit knows that this conversion works too; keep that order.
float offsetIn(const tagBOARD_AI_CHANNEL_PROP& prop, int32_t unit)
{
    return Scalar {effectiveInputOffset(prop), rangeUnit(prop)}.convertTo(unit).value;
}

int LogicalPotentiometerToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const std::optional<float> e = excitationIn(prop, kVolt);
    if (!e)
        return ERROR_AI_EXCITATION_NOT_VALID;
    const auto range = rangeIn(prop, kPercent);
    if (!range)
        return ERROR_AI_RANGE_NOT_VALID;
    // 0 % at -E/2, 100 % at +E/2; the amplifier gets no offset.
    prop.HWRangeMin = *e * range->first.value / 100.0F - 0.5F * *e;
    // With 5 V excitation, 25 % gives 1.25 - 2.5 = -1.25 V and 75 % gives 3.75 - 2.5 = +1.25 V.
    prop.HWRangeMax = *e * range->second.value / 100.0F - 0.5F * *e;
    prop.HWInputOffset = 0.0F;
    return 0;
}

int LogicalExcVoltToAmplifier(int board, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto range = rangeIn(prop, kVolt);
    if (!range)
        return ERROR_AI_RANGE_NOT_VALID;
    float f = 1.0F;
    if (getExcVoltMonitorFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    // Offset and bounds take the same factor: with f = 0.5, a range of 0..10 V and an offset of 1
    // V become 0..5 V and 0.5 V.
    prop.HWInputOffset = offsetIn(prop, kVolt) * f;
    prop.HWRangeMin = range->first.value * f;
    prop.HWRangeMax = range->second.value * f;
    return 0;
}

int LogicalCurrentToAmplifierNoShunt(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto range = rangeIn(prop, kAmpere);
    if (!range)
        return ERROR_AI_RANGE_NOT_VALID;
    const float offset = offsetIn(prop, kAmpere);
    float f = 1.0F;
    if (getIEPEBiasFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    // Turns the current into a voltage: at 50 V per A and f = 1, 0.02 A becomes 1 V. The record is
    // still untouched if there is no such value.
    const std::optional<float> g = fullScaleVoltsPerAmpere(board, channel, prop);
    if (!g)
        return ERROR_AI_RANGE_NOT_VALID;
    prop.HWInputOffset = offset; // the number in A, as it stands
    prop.HWRangeMin = range->first.value * f * *g;
    prop.HWRangeMax = f * range->second.value * *g;
    return 0;
}

int LogicalVoltageOrCurrentToAmplifier(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    // Whatever is not a voltage goes to the current conversion, whose rangeIn refuses other
    // quantities, so a range in ohms still ends in ERROR_AI_RANGE_NOT_VALID.
    if (rangeIsVoltage(prop))
        return LogicalVoltageToAmplifier(board, prop);
    return LogicalCurrentToAmplifierNoShunt(board, channel, prop);
}

void DeterminFinalAmpliferRange(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    // The offset is added before the magnitudes are taken, so its sign matters: -10..5 V with an
    // offset of 2 V gives |7| and |-8|, hence 8.
    prop.AmplRange = std::fmax(std::fabs(prop.HWRangeMax + prop.HWInputOffset),
                               std::fabs(prop.HWRangeMin + prop.HWInputOffset));
    QORIN_LOG_DEBUG("Amplifiersettings");
    QORIN_LOG_DEBUG(" float AiChnProp.HWRangeMax = {:f},", prop.HWRangeMax);
    QORIN_LOG_DEBUG(" float AiChnProp.HWRangeMin = {:f},", prop.HWRangeMin);
    QORIN_LOG_DEBUG(" float AiChnProp.HWInputOffset = {:f},", prop.HWInputOffset);
    QORIN_LOG_DEBUG(" float AiChnProp.AmplRange = {:f},", prop.AmplRange);
}

// The conversion of one mode; whether its result is logged under the dispatcher.
int convert(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop, bool& logged)
{
    logged = false;
    switch (logicalToAmplifierConversion(prop.Mode)) {
    case Conversion::Voltage:
        logged = true;
        return LogicalVoltageToAmplifier(board, prop);
    case Conversion::Ohm:
        logged = true;
        return LogicalOhmToAmplifier(prop);
    case Conversion::RtdTemperature:
        return LogicalTemperatureToAmplifier(prop, board);
    case Conversion::Iepe:
        logged = true;
        // The input type, not the range unit, chooses the conversion; a range of the other
        // quantity is then refused by the conversion chosen.
        return prop.InputType == kInputTypeIepeCurrent ? LogicalCurrentToAmplifier(board, channel, prop)
                                                       : LogicalVoltageToAmplifier(board, prop);
    case Conversion::Bridge:
        logged = true;
        return LogicalBridgeToAmplifier(prop);
    case Conversion::Current:
        return LogicalCurrentToAmplifier(board, channel, prop);
    case Conversion::Potentiometer:
        return LogicalPotentiometerToAmplifier(prop);
    case Conversion::ExcVoltMonitor:
        return LogicalExcVoltToAmplifier(board, prop);
    case Conversion::SnxThermocouple:
        return LogicalTempSNXTermToAmplifierRange(board, channel, prop);
    case Conversion::SnxVoltage:
        return LogicalSNXVoltageToAmplifierRange(board, channel, prop);
    case Conversion::SnxCharge:
        return LogicalSNXChargeToAmplifierRange(board, channel, prop);
    case Conversion::SnxRtd:
        return LogicalTempSNXRTDToAmplifierRange(board, channel, prop);
    case Conversion::Output:
        logged = true;
        return LogicalVoltageOrCurrentToAmplifier(board, channel, prop);
    default:
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
}

} // namespace logical_to_amplifier_detail

using namespace logical_to_amplifier_detail;

// Serves the voltage mode, IEPE inputs that are not current inputs, and the output modes with a
// voltage range. The bias factor is requested in all three cases, so a change in getIEPEBiasFactor
// reaches plain voltage channels too.
int LogicalVoltageToAmplifier(int board, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto range = rangeIn(prop, kVolt);
    if (!range)
        return ERROR_AI_RANGE_NOT_VALID;
    const float offset = offsetIn(prop, kVolt);
    float f = 1.0F;
    if (getIEPEBiasFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    prop.HWInputOffset = offset;
    prop.HWRangeMin = range->first.value * f;
    prop.HWRangeMax = range->second.value * f;
    return 0;
}

int LogicalOhmToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const std::optional<float> current = excitationIn(prop, kAmpere);
    if (!current)
        return ERROR_AI_EXCITATION_NOT_VALID;
    const auto range = rangeIn(prop, kOhm);
    if (!range)
        return ERROR_AI_RANGE_NOT_VALID;
    prop.HWRangeMax = *current * range->second.value;
    // Bounds of equal magnitude are mirrored from HWRangeMax, which must therefore be assigned
    // first: -300..300 Ohm at 0.002 A gives -0.6..0.6 V. TestAmplifierLimits recognises a
    // symmetric range by exact comparison, so the two magnitudes must not differ by rounding.
    prop.HWRangeMin = range->first.abs() == range->second.abs() ? -prop.HWRangeMax : *current * range->first.value;
    prop.HWInputOffset = *current * offsetIn(prop, kOhm);
    return 0;
}

// The table holds resistances for its own nominal value. Dividing by that value and multiplying by
// SensorRes0 rescales them to the connected sensor, and the excitation current turns them into
// volts.
int LogicalTemperatureToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop, int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const std::optional<float> current = excitationIn(prop, kAmpere);
    if (!current)
        return ERROR_AI_EXCITATION_NOT_VALID;
    const pugi::xml_document* doc = QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc();
    // The start values matter: the look-up leaves an output alone when no table entry decides it,
    // and that bound then becomes 0 V.
    double rLow = 0.0;
    double rHigh = 0.0;
    Scalar nominal;
    // A board without a property document hands over an empty node, so the look-up decides the
    // result and no null pointer is followed.
    if (const int result = LinTableResistancesForRange(doc != nullptr ? doc->document_element() : pugi::xml_node {},
                                                       prop, rLow, rHigh, nominal);
        result != 0)
        return result;
    const double sensor = prop.SensorRes0.convertTo(kOhm).value;
    const double r0 = nominal.convertTo(kOhm).value;
    // The negated comparisons refuse NaN along with zero and negative values; r0 is the divisor
    // below.
    if (!(r0 > 0.0) || !(sensor > 0.0))
        return ERR_PARAM_INVALID;
    // The table was read at the range bounds plus the input offset, so both resistances already
    // contain it; storing it here as well would count it twice in AmplRange.
    prop.HWInputOffset = 0.0F;
    // With a table value of 138.5 Ohm, a nominal 100 Ohm, a sensor of 1000 Ohm and 0.001 A: 1000 *
    // 1.385 * 0.001 = 1.385 V.
    prop.HWRangeMax = static_cast<float>(sensor * (rHigh / r0) * *current);
    prop.HWRangeMin = static_cast<float>(*current * sensor * (rLow / r0));
    return 0;
}

int LogicalBridgeToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    // The mV/V or mV/mA numbers are taken as millivolts.
    Scalar low {prop.RangeMin, kMilliVolt};
    Scalar high {prop.RangeMax, kMilliVolt};
    Scalar offset {effectiveInputOffset(prop), kMilliVolt};
    std::optional<float> e;
    if (const int result = bridgeExcitation(prop, e); result != 0)
        return result;
    // With zero excitation the scaling is skipped and the numbers pass as plain millivolts.
    // Otherwise -2..2 mV/V at 5 V becomes -10..10 mV, stored as -0.01..0.01 V.
    if (excitationOf(prop).value != 0.0F) {
        low = low * *e;
        high = high * *e;
        offset = offset * *e;
    }
    prop.HWRangeMax = high.convertTo(kVolt).value;
    prop.HWRangeMin = low.convertTo(kVolt).value;
    prop.HWInputOffset = offset.convertTo(kVolt).value;
    return 0;
}

// iMin and iMax must already be in A, as LogicalCurrentToAmplifier passes them. A shunt of 50 Ohm
// and -0.02..0.02 A give -1..1 V before the board factor is applied.
int currentToAmplifierWithShunt(int board, const Scalar& iMin, const Scalar& iMax, tagBOARD_AI_CHANNEL_PROP& prop)
{
    const Scalar shunt = prop.shuntresistance.convertTo(kOhm);
    if (shunt.unit != kOhm)
        return ERROR_AI_RANGE_NOT_VALID;
    float f = 1.0F;
    if (getExcCurrentMonitorFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    const float high = shunt.value * iMax.value;
    const float low = iMin.abs() == iMax.abs() ? -(shunt.value * iMax.value) : shunt.value * iMin.value;
    prop.HWRangeMax = high * f;
    prop.HWRangeMin = low * f;
    prop.HWInputOffset = f * (shunt.value * offsetIn(prop, kAmpere));
    return 0;
}

// The board number is unused; it gives both ways the one signature that the strategy in
// LogicalCurrentToAmplifier can hold. The bounds stay numbers in A.
int currentToAmplifierDirect(int, const Scalar& iMin, const Scalar& iMax, tagBOARD_AI_CHANNEL_PROP& prop)
{
    prop.HWRangeMin = iMin.value;
    prop.HWRangeMax = iMax.value;
    return 0;
}

int LogicalCurrentToAmplifier(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const auto backends = QorinBoardMgr::instance()->getBoard(board)->getBackends();
    const auto calAccess = backends ? backends->getCalAccess() : nullptr;
    // Without backends or their getCalAccess object the shunt is assumed; withoutShunt overrules
    // that assumption as well as the board's own answer.
    const bool viaShunt = (!calAccess || calAccess->isCurrentViaShunt(board, channel)) && !withoutShunt(prop);
    const std::function<int(int, const Scalar&, const Scalar&, tagBOARD_AI_CHANNEL_PROP&)> strategy =
        viaShunt ? &currentToAmplifierWithShunt : &currentToAmplifierDirect;
    const auto range = rangeIn(prop, kAmpere);
    if (!range)
        return ERROR_AI_RANGE_NOT_VALID;
    return strategy(board, range->first, range->second, prop);
}

int LogicalRangeToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    if (logicalToAmplifierConversion(prop.Mode) == Conversion::NothingToDo)
        return 0;
    bool logged = false;
    const int result = convert(board, channel, prop, logged);
    if (logged)
        QN_RANGE_LOG_RESULT(result);
    // Runs after a failed conversion too: AmplRange then comes from the HW members already in the
    // record, and the caller still gets the conversion's error.
    DeterminFinalAmpliferRange(prop);
    return result;
}
