/*
 * Applies requested timing settings to a board's stored acquisition record. Most setters pair a
 * constant Setting with a member pointer and go through timingSetting, which checks the board
 * number and hands the stored and the requested value to runSetting. The correction limit carries
 * a unit and uses runUnitSetting instead, while the GPS UART setting carries out its steps in its
 * own body. Each setter takes just its own field from BrdAcqProp, so the other fields of the
 * request have no effect.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

using namespace acq_steps;

namespace acq_timing_setters {
namespace {

// Derives a setting's codes from its too-high code. With a base of 500 the list is -500 for not
// used, 500 for too high, 501 for too low and 0 for not valid. Use it only where the too-low code
// directly follows the too-high code; otherwise write the list out, as kControlValue does.
constexpr Setting limitsSetting(const char* property, int base, const char* message)
{
    // The not-used warning is the negated too-high code.
    return {property, Where::Timing, {-base, base, base + 1, 0}, message, FlagAcq};
}

// For settings run with Kind::Elements. The two limit codes stay 0, so such a setting must not be
// run with Kind::Limits, which would have no limit code to report.
constexpr Setting elementsSetting(const char* property, int notUsed, int notValid, const char* message)
{
    return {property, Where::Timing, {notUsed, 0, 0, notValid}, message, FlagAcq};
}

// The base handed over is the too-high code itself; passing the too-low code would shift the whole
// list by one.
constexpr Setting kExtClkDiv =
    limitsSetting(acqprop::OptionExtClkDiv, ERROR_EXTCLKDIV_TOO_HIGH, "Timing.OptionExtClkDiv not found");
constexpr Setting kPropCoef = limitsSetting(acqprop::PropCoeff, ERROR_PROPCOEF_TOO_HIGH, "Timing.PropCoef not found");
constexpr Setting kIntCoef = limitsSetting(acqprop::IntCoeff, ERROR_INTCOEF_TOO_HIGH, "Timing.IntCoef not found");
// Its too-low code lies outside its family.
constexpr Setting kControlValue {acqprop::ControlValue,
                                 Where::Timing,
                                 {WARNING_CONTROLVALUE_NOT_USED, ERROR_CONTROLVALUE_TOO_HIGH,
                                  ERROR_CONTROLVALUE_TOO_LOW, 0},
                                 "Timing.ControlValue not found",
                                 FlagAcq};
constexpr Setting kDelayComp =
    limitsSetting(acqprop::DelayComp, ERROR_DELAYCOMP_TOO_HIGH, "Timing.DelayComp not found");
// The not-used and not-valid codes are passed separately here, because no arithmetic link between
// them is assumed.
constexpr Setting kOptionGPS =
    elementsSetting(acqprop::OptionGPS, WARNING_OPTIONGPS_NOT_USED, ERROR_OPTIONGPS_NOT_VALID,
                    "Timing.OptionGPS not found");
constexpr Setting kOptionIrig = elementsSetting(acqprop::OptionIrig, WARNING_OPTIONIRIG_NOT_USED,
                                                ERROR_OPTIONIRIG_NOT_VALID, "Timing.OptionIrig not found");
constexpr Setting kEnable =
    elementsSetting(acqprop::Enable, WARNING_TIMINGENABLE_NOT_USED, ERROR_TIMINGENABLE_NOT_VALID,
                    "Timing.Enable not found");
constexpr Setting kExtClkSrc = elementsSetting(acqprop::OptionExtClkSrc, WARNING_EXTCLKSRC_NOT_USED,
                                               ERROR_EXTCLKSRC_NOT_VALID, "Timing.OptionExtClkSrc not found");
constexpr Setting kIrigOut =
    elementsSetting(acqprop::IrigOut, WARNING_IRIGOUT_NOT_USED, ERROR_IRIGOUT_NOT_VALID, "Timing.IrigOut not found");
constexpr Setting kTimeSource = elementsSetting(acqprop::TimeSource, WARNING_TIMESOURCE_NOT_USED,
                                                ERROR_TIMESOURCE_NOT_VALID, "Timing.TimeSource not found");
// Fills all four codes, since a value with a unit can be refused both for its size and as not
// valid.
constexpr UnitSetting kCorrLimit {{acqprop::CorrLimit, Where::Timing,
                                   {WARNING_CORRLIMIT_NOT_USED, ERROR_CORRLIMIT_TOO_HIGH, ERROR_CORRLIMIT_TOO_LOW,
                                    ERROR_CORRLIMIT_NOT_VALID},
                                   "Timing.CorrLimit not found", FlagAcq},
                                  true};

// One member pointer selects the field in the stored record and in the request, so the two cannot
// get mixed up. T follows the field's type, which lets limit and element settings share this
// function.
template <class T>
int timingSetting(uni::log::TraceScopeBase& scope, int nBoardNo, int nTargetNo, const Setting& setting, Kind kind,
                  T BOARD_ACQUISITION_PROP::*field, const BOARD_ACQUISITION_PROP& requested)
{
    // Must come before acqRecord, which is called with the same board number in the next
    // statement.
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runSetting(scope, nBoardNo, nTargetNo, {}, setting, kind, acqRecord(nBoardNo).m_acq.AcqProp.*field,
                      requested.*field);
}

} // namespace
} // namespace acq_timing_setters

using namespace acq_timing_setters;

int SetTimingExtClkDiv(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    // The body passes on qorinTraceScope without declaring it, so this macro line has to stay
    // ahead of the call. The same holds for the setters below.
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    // The Setting, the Kind and the member pointer belong together: kExtClkDiv comes from
    // limitsSetting, so it needs Kind::Limits.
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kExtClkDiv, Kind::Limits,
                         &BOARD_ACQUISITION_PROP::OptionExtClkDiv, BrdAcqProp);
}

int SetTimingPropCoef(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kPropCoef, Kind::Limits,
                         &BOARD_ACQUISITION_PROP::PropCoeff, BrdAcqProp);
}

int SetTimingIntCoef(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kIntCoef, Kind::Limits,
                         &BOARD_ACQUISITION_PROP::IntCoeff, BrdAcqProp);
}

int SetTimingControlValue(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    // Run like the other limit settings; only its code list is written by hand.
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kControlValue, Kind::Limits,
                         &BOARD_ACQUISITION_PROP::ControlValue, BrdAcqProp);
}

int SetTimingDelayCompValue(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kDelayComp, Kind::Limits,
                         &BOARD_ACQUISITION_PROP::DelayComp, BrdAcqProp);
}

int SetTimingOptionGPS(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    // From here to the time source the settings come from elementsSetting and therefore run with
    // Kind::Elements.
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kOptionGPS, Kind::Elements,
                         &BOARD_ACQUISITION_PROP::OptionGPS, BrdAcqProp);
}

int SetTimingOptionIrig(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kOptionIrig, Kind::Elements,
                         &BOARD_ACQUISITION_PROP::OptionIrig, BrdAcqProp);
}

int SetTimingEnable(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kEnable, Kind::Elements,
                         &BOARD_ACQUISITION_PROP::Enable, BrdAcqProp);
}

int SetTimingExtClkSrc(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kExtClkSrc, Kind::Elements,
                         &BOARD_ACQUISITION_PROP::OptionExtClkSrc, BrdAcqProp);
}

int SetTimingIrigOut(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kIrigOut, Kind::Elements,
                         &BOARD_ACQUISITION_PROP::IrigOut, BrdAcqProp);
}

int SetTimingTimeSource(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    // Traced with 4, where the other setters in this group pass 3.
    ACQ_SETTER_TRACE(4, kAcqRecordItem);
    return timingSetting(qorinTraceScope, nBoardNo, nTargetNo, kTimeSource, Kind::Elements,
                         &BOARD_ACQUISITION_PROP::TimeSource, BrdAcqProp);
}

int SetTimingCorrLimitValue(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // The unit path gets the stored and the requested value directly and is given no target
    // number, so the board check has to be made here instead of in timingSetting.
    return runUnitSetting(qorinTraceScope, nBoardNo, kCorrLimit, acqRecord(nBoardNo).m_acq.AcqProp.CorrLimit,
                          BrdAcqProp.CorrLimit);
}

// Checks in a fixed order: setting not used, value unchanged, property present, value within the
// limits. Only a request that passes them all changes the record.
int SetTimingOptionGPSUart(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    Prop::Board* tree = boardTree(nBoardNo);
    // A reference into the record, so the assignment further down updates the board's stored
    // setting directly.
    float& stored = record.m_acq.AcqProp.OptionGPSUart;
    // Tested before the comparison below, so an unused setting returns the warning even when the
    // request holds the same marker.
    if (stored == kNotUsedFloat)
        return WARNING_OPTIONGPSUART_NOT_USED;
    // An unchanged value returns early, without a property lookup and without marking the settings
    // as changed.
    if (stored == BrdAcqProp.OptionGPSUart)
        return ERR_NONE;
    const Prop::Property* property = prop_util::getAcqTimingProperty(tree, acqprop::OptionGPSUart);
    // The board's property tree does not describe this setting, so there is nothing to check the
    // request against and the stored value stays.
    if (property == nullptr) {
        logError(qorinTraceScope, "Timing.OptionGPSUart not found");
        return ERR_INTERNAL_ERROR;
    }
    float result = 0.0F;
    switch (AdjustFloatToLower(nullptr, &result, BrdAcqProp.OptionGPSUart, *property, 0)) {
    case kLimitTooHigh:
        return ERROR_OPTIONGPSUART_TOO_HIGH;
    case kLimitTooLow:
        return ERROR_OPTIONGPSUART_TOO_LOW;
    case kLimitOk:
    // An adjusted value counts as success: the result is stored instead of the request, and the
    // caller gets ERR_NONE with BrdAcqProp left as it was. Read the record to learn the value in
    // force.
    case kLimitAdjusted:
        stored = result;
        // Set only after a value has been stored; a refused request leaves both the value and this
        // flag alone.
        record.m_acq.AcqSettingsChanged = 1;
        return ERR_NONE;
    default:
        // No usable element: nothing stored rather than the unchecked request.
        return ERR_INTERNAL_ERROR;
    }
}
