/*
 * Turns a channel's amplifier range into its logical range, expressed in the record's own range
 * unit. The dispatcher at the end picks a conversion by mode, and the conversions undo the circuit
 * in front of the amplifier by dividing by an excitation, a shunt or a board factor. These
 * divisors are obtained and checked before anything is stored, so an early error return leaves the
 * range as it was. Most results go through one shared store step, which refuses a unit of another
 * quantity.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/amplifier_to_logical.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/board_type_factors.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_dispatch.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_support.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/lin_tables.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/result_log.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/sensor_adapter_conversions.h"

namespace amplifier_to_logical_detail {

using namespace conversion_support;

// low..high, each a number in unit, as the record's logical range; ERROR_AI_RANGE_NOT_VALID
// and nothing written when the range unit is of another quantity.
int storeLogicalRange(tagBOARD_AI_CHANNEL_PROP& prop, float low, float high, int32_t unit)
{
    const Scalar lowInRange = Scalar {low, unit}.convertTo(rangeUnit(prop));
    const Scalar highInRange = Scalar {high, unit}.convertTo(rangeUnit(prop));
    // Both ends are converted before this test, so a refused unit cannot leave one end new and the
    // other old.
    if (!inRangeUnit(prop, lowInRange, highInRange))
        return ERROR_AI_RANGE_NOT_VALID;
    prop.RangeMin = lowInRange.value;
    prop.RangeMax = highInRange.value;
    return 0;
}

int AmplifierToLocicalOhm(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const std::optional<float> current = excitationIn(prop, kAmpere);
    if (!current)
        return ERROR_AI_EXCITATION_NOT_VALID;
    // Volts over amperes give ohms: 1 V at an excitation of 0.001 A is 1000 ohm. excitationIn
    // gives nothing for a zero current, so the divisor is not 0 here.
    return storeLogicalRange(prop, prop.HWRangeMin / *current, prop.HWRangeMax / *current, kOhm);
}

int AmplifierToLogicalTemperature(int board, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const std::optional<float> current = excitationIn(prop, kAmpere);
    if (!current)
        return ERROR_AI_EXCITATION_NOT_VALID;
    // The temperatures are looked up for their result only: the logical range stays.
    double tLow = 0.0;
    double tHigh = 0.0;
    // The quotients are resistances in ohms; the one for the range maximum is passed before the
    // one for the minimum.
    return LinTableTemperaturesForResistances(prop, board, tLow, tHigh, prop.HWRangeMax / *current,
                                              prop.HWRangeMin / *current);
}

int AmplifierToLogicalBridge(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const float low = Scalar {prop.HWRangeMin, kVolt}.convertTo(kMilliVolt).value;
    const float high = Scalar {prop.HWRangeMax, kVolt}.convertTo(kMilliVolt).value;
    const Scalar excitation = excitationOf(prop);
    std::optional<float> e;
    // Also makes sure that the range unit is mV per V or mV per mA to suit the excitation, which
    // is why the results below are stored without a unit conversion.
    if (const int result = bridgeExcitation(prop, e); result != 0)
        return result;
    // At 5 V excitation an amplifier end of 0.01 V is 10 mV and becomes 2 mV/V. A zero excitation
    // passes the check above, so it is tested here and the millivolts are stored undivided.
    prop.RangeMin = excitation.value == 0.0F ? low : low / *e;
    prop.RangeMax = excitation.value == 0.0F ? high : high / *e;
    return 0;
}

// With 5 V excitation, -2.5 V becomes (-2.5 + 2.5) * 100 / 5 = 0 percent, 0 V becomes 50 percent
// and 2.5 V becomes 100 percent.
int AmplifierToLogicalPotentiometer(tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    const std::optional<float> e = excitationIn(prop, kVolt);
    if (!e)
        return ERROR_AI_EXCITATION_NOT_VALID;
    // The amplifier range is centred on the excitation's midpoint.
    return storeLogicalRange(prop, (prop.HWRangeMin + 0.5F * *e) * 100.0F / *e,
                             (prop.HWRangeMax + 0.5F * *e) * 100.0F / *e, kPercent);
}

int AmpliferToLogicalExcVolt(int board, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    float f = 1.0F;
    if (getExcVoltMonitorFactor(board, prop, f) != 0) {
        QN_RANGE_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // With a factor of 10/33 an amplifier end of 10 V becomes 33 V.
    if (const int result = storeLogicalRange(prop, prop.HWRangeMin / f, prop.HWRangeMax / f, kVolt); result != 0)
        return result;
    // The offset is set only after the range was stored, so a refused range leaves it alone. It is
    // divided by the same factor and ends in volts, whatever prefix the range unit has.
    prop.HWInputOffset = Scalar {effectiveInputOffset(prop), rangeUnit(prop)}.convertTo(kVolt).value / f;
    return 0;
}

int AmplifierToLogicalCurrentNoShunt(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    float f = 1.0F;
    if (getExcCurrentMonitorFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    const std::optional<float> voltsPerAmpere = fullScaleVoltsPerAmpere(board, channel, prop);
    if (!voltsPerAmpere)
        return ERROR_AI_RANGE_NOT_VALID;
    // At 500 V per ampere and a factor of 1, an amplifier end of 5 V becomes 0.01 A.
    return storeLogicalRange(prop, prop.HWRangeMin / f / *voltsPerAmpere, prop.HWRangeMax / f / *voltsPerAmpere,
                             kAmpere);
}

int AmplifiertoLogicalVoltageOrCurrent(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    // The record's present range unit decides. Neither branch changes that unit, so a repeated
    // call takes the same branch.
    if (rangeIsVoltage(prop))
        return AmplifierToLocicalVolt(board, prop);
    return AmplifierToLogicalCurrentNoShunt(board, channel, prop);
}

} // namespace amplifier_to_logical_detail

using namespace amplifier_to_logical_detail;

// Serves plain voltage as well as IEPE, because the bias factor stays 1 unless board type, mode
// and input type match a table row. With a factor of 1/11 an amplifier end of 1 V becomes 11 V.
int AmplifierToLocicalVolt(int board, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    float f = 1.0F;
    if (getIEPEBiasFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    const Scalar low {prop.HWRangeMin / f, kVolt};
    const Scalar high {prop.HWRangeMax / f, kVolt};
    // The quantity is tested before either end is written, as this conversion stores the range
    // itself.
    if (!low.hasKind(rangeUnit(prop)) || !high.hasKind(rangeUnit(prop))) {
        QORIN_LOG_DEBUG("Wrong Amplifier-To-Logical-Converter used?");
        return ERROR_AI_RANGE_NOT_VALID;
    }
    prop.RangeMin = low.convertTo(rangeUnit(prop)).value;
    prop.RangeMax = high.convertTo(rangeUnit(prop)).value;
    return 0;
}

int AmplifierToLocicalCurrent(int board, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    // Without a shunt the amplifier range is taken as amperes already, so neither factor nor
    // resistance is applied.
    if (withoutShunt(prop))
        return storeLogicalRange(prop, prop.HWRangeMin, prop.HWRangeMax, kAmpere);
    float f = 1.0F;
    if (getExcCurrentMonitorFactor(board, prop, f) != 0)
        return ERR_INTERNAL_ERROR;
    const float shunt = prop.shuntresistance.convertTo(kOhm).value; // 0 for another quantity
    // The negated comparison also refuses NaN, which a test for shunt <= 0 would let through.
    if (!(shunt > 0.0F))
        return ERR_INTERNAL_ERROR;
    // An amplifier end of 5 V with a factor of 50 and a shunt of 1 ohm gives 5 / 50 / 1 = 0.1 A.
    return storeLogicalRange(prop, prop.HWRangeMin / f / shunt, prop.HWRangeMax / f / shunt, kAmpere);
}

int AmplifierRangeToLogicalRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP& AiChnProp = {...},"});
    int result = 0;
    // Cases that break share the result log after the switch; cases that return do not reach it.
    switch (amplifierToLogicalConversion(prop.Mode)) {
    case Conversion::Voltage:
        result = AmplifierToLocicalVolt(board, prop);
        break;
    case Conversion::Ohm:
        result = AmplifierToLocicalOhm(prop);
        break;
    case Conversion::RtdTemperature:
        result = AmplifierToLogicalTemperature(board, prop);
        break;
    case Conversion::Iepe:
        result = prop.InputType == kInputTypeIepeCurrent ? AmplifierToLocicalCurrent(board, prop)
                                                          : AmplifierToLocicalVolt(board, prop);
        break;
    case Conversion::Bridge:
        result = AmplifierToLogicalBridge(prop);
        break;
    case Conversion::Current:
        result = AmplifierToLocicalCurrent(board, prop);
        break;
    case Conversion::Potentiometer:
        result = AmplifierToLogicalPotentiometer(prop);
        break;
    case Conversion::ExcVoltMonitor:
        result = AmpliferToLogicalExcVolt(board, prop);
        break;
    case Conversion::Output:
        result = AmplifiertoLogicalVoltageOrCurrent(board, channel, prop);
        break;
    case Conversion::SnxThermocouple: {
        const int adapter = AmplifierToLocicalTempSNXTerm(board, channel, prop);
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(adapter));
        return adapter;
    }
    case Conversion::SnxVoltage:
        return AmplifierToLocicalSNXVoltage(board, channel, prop);
    case Conversion::SnxCharge:
        return AmpifierToLogicalSNXCharge(board, channel, prop);
    case Conversion::NotImplemented:
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    // Takes Internal, and would also take NothingToDo and SnxRtd, which the table for this
    // direction does not contain.
    default:
        QN_RANGE_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    QN_RANGE_LOG_RESULT(result);
    return result;
}
