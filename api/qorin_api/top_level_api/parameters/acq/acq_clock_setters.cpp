/*
 * Stores acquisition timing settings of a board: counters, clock selection, frequency outputs,
 * external filters and the two sample rates. Most setters check the board number and pass a
 * constant description of the setting, the stored value and the requested one to a shared routine.
 * The sample rates take a longer path, since the requested rate is limited, turned into a
 * converter rate, replaced by what the clock reaches and divided back. Rate entry 0 holds the
 * sample rate and entry 1 the output rate, and a change to either ends in an alignment that keeps
 * one a whole multiple of the other.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace acq_steps;

namespace acq_clock_setters {
namespace {

// The codes stand in the order not used, too high, too low, not valid. Settings run with
// Kind::Limits fill the second and third, those run with Kind::Elements the fourth; 0 marks a
// place without a code.
constexpr Setting kStartCounter {acqprop::StartCounter, Where::Acq,
                                 {WARNING_STARTCOUNTER_NOT_USED, ERROR_STARTCOUNTER_TOO_HIGH,
                                  ERROR_STARTCOUNTER_TOO_LOW, 0},
                                 "Property not found", FlagAcq};
constexpr Setting kSampleRateDivider {acqprop::SampleRateDivider, Where::Acq,
                                      {WARNING_SAMPLERATEDIVIDER_NOT_USED, ERROR_SAMPLERATEDIVIDER_TOO_HIGH,
                                       ERROR_SAMPLERATEDIVIDER_TOO_LOW, 0},
                                      "Property not found", FlagAcq};
// Shared by the three frequency output words, so the code alone does not tell which of them was
// refused.
constexpr Codes kFreqOutWordCodes {WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH,
                                   ERROR_INTSIG_DIVIDER_TOO_LOW, 0};
// Looked up in a group, because each frequency output has its own; freqOutWord builds the group's
// name. These three carry FlagNone, unlike the other settings here.
constexpr Setting kClkInterval {acqprop::ClkInterval, Where::Group, kFreqOutWordCodes, "Property not found", FlagNone};
constexpr Setting kClkDenom {acqprop::ClkDenom, Where::Group, kFreqOutWordCodes, "Property not found", FlagNone};
constexpr Setting kClkNum {acqprop::ClkNum, Where::Group, kFreqOutWordCodes, "Property not found", FlagNone};
constexpr Setting kOversampling {acqprop::OverSampling, Where::Acq,
                                 {WARNING_OVERSAMPLING_NOT_USED, 0, 0, ERROR_OVERSAMPLING_NOT_VALID},
                                 "Oversampling not found", FlagAcq};
// The only setting here that also carries FlagRoute.
constexpr Setting kClockSelect {acqprop::ClockSelect, Where::Acq,
                                {WARNING_CLOCK_SELECT_NOT_USED, 0, 0, ERROR_CLOCK_SELECT_NOT_VALID},
                                "ClockSelect not found", FlagAcq | FlagRoute};
constexpr Setting kStartCondition {acqprop::StartCondition, Where::Acq,
                                   {WARNING_STARTCONDITION_NOT_USED, 0, 0, ERROR_STARTCONDITION_NOT_VALID},
                                   "StartCondition not found", FlagAcq};
// Has all four codes, as its text can be out of range as well as not valid.
constexpr UnitSetting kStartDelay {{acqprop::StartDelay, Where::Acq,
                                    {WARNING_STARTDELAY_NOT_USED, ERROR_STARTDELAY_TOO_HIGH, ERROR_STARTDELAY_TOO_LOW,
                                     ERROR_STARTDELAY_NOT_VALID},
                                    "Property not found", FlagAcq},
                                   false};

// What the text "Off" is turned into, so that it passes through the same adjustment as a typed
// number.
constexpr float kOffValue = 2147480064.0F;
// An absolute difference, not a relative one. From 2 upwards neighbouring floats lie further apart
// than this, so for usual rates the comparison asks for equality.
constexpr float kAlignTolerance = 1.1920929e-7F; // 2^-23

// Written here under the API mutex, read meanwhile by the sample counts, which take none: the
// setters work on a copy and store each step's value.
uni::AtomicValue<float>& rateEntry(int nBoardNo, size_t n)
{
    return acqRecord(nBoardNo).m_sample_rates.at(n).rate;
}

// Common path of the three frequency output words; the member pointer selects the word, and the
// setting must describe the same one.
int freqOutWord(uni::log::TraceScopeBase& scope, int nBoardNo, int nTargetNo, const std::string& keyword,
                const Setting& setting, uint32_t FreqOutEntry::*field, uint32_t value)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // The cast turns a negative target into a huge number, so -1 becomes 4294967295 and one
    // comparison rejects both ends. It must come before the array is indexed below.
    if (static_cast<unsigned>(nTargetNo) >= kFreqOutCount)
        return ERR_INTSIG_CHANNEL_NOT_VALID;
    uint32_t& stored = acqRecord(nBoardNo).m_acq.FreqOut[static_cast<size_t>(nTargetNo)].*field;
    // The group's name is the keyword with the target number appended: "Name" and target 2 give
    // "Name2".
    return runSetting(scope, nBoardNo, nTargetNo, keyword + std::to_string(nTargetNo), setting, Kind::Limits, stored,
                      value);
}

// Common path of the two external filters; the property name and the member pointer must belong to
// the same filter. A refused value returns before the record is touched.
int setFilterExt(int nBoardNo, const char* value, const char* property,
                 float BOARD_ACQUISITION_PROP::*field)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    float& stored = record.m_acq.AcqProp.*field;
    // A stored not-used value marks a filter this board does not offer, so the request is not even
    // read.
    if (stored == kNotUsedFloat)
        return WARNING_FILTER_EXT_NOT_USED;
    // Null is tested first because strcasecmp needs a string. Otherwise "Off" is taken in any
    // case, and a number is read from the start of the text: "12.5 kHz" gives 12.5, and a text
    // without a number gives 0.
    float requested = 0.0F;
    if (value == nullptr)
        requested = kNotUsedFloat;
    else if (::strcasecmp(value, "Off") == 0)
        requested = kOffValue;
    else if (std::sscanf(value, "%f", &requested) != 1)
        requested = 0.0F;
    const Prop::Property* prop = prop_util::getAcqProperty(boardTree(nBoardNo), property);
    if (prop == nullptr)
        return ERR_INTERNAL_ERROR;
    float result = 0.0F;
    int answer = ERR_NONE;
    switch (AdjustFloatToLower(nullptr, &result, requested, *prop, 0)) {
    case kLimitTooHigh:
        return ERROR_FILTER_EXT_TOO_HIGH;
    case kLimitTooLow:
        return ERROR_FILTER_EXT_TOO_LOW;
    case kLimitOk:
        break;
    // An adjusted value is still stored; the warning only tells the caller that it differs from
    // the request.
    case kLimitAdjusted:
        answer = WARNING_FILTER_EXT_ADJUSTED;
        break;
    default:
        return ERR_INTERNAL_ERROR;
    }
    // Written as a negated equality so that a NaN also counts as a change. Setting the same value
    // again leaves the change flag alone.
    if (!(result == stored)) {
        record.m_acq.AcqSettingsChanged = 1;
        stored = result;
    }
    return answer;
}

} // namespace
} // namespace acq_clock_setters

using namespace acq_clock_setters;

int SetAcqStartCounter(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    // Must come first: acqRecord is called with this number while the arguments below are built.
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, {}, kStartCounter, Kind::Limits,
                      acqRecord(nBoardNo).m_acq.AcqProp.StartCounter, BrdAcqProp.StartCounter);
}

int SetAcqSampleRateDivider(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, {}, kSampleRateDivider, Kind::Limits,
                      acqRecord(nBoardNo).m_acq.AcqProp.SampleRateDivider, BrdAcqProp.SampleRateDivider);
}

// Chosen from listed elements, so a refused value has the single code not valid and no too-high or
// too-low case.
int SetOversampling(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, {}, kOversampling, Kind::Elements,
                      acqRecord(nBoardNo).m_acq.AcqProp.OverSampling, BrdAcqProp.OverSampling);
}

int SetBoardClockSelect(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, {}, kClockSelect, Kind::Elements,
                      acqRecord(nBoardNo).m_acq.AcqProp.ClockSelect, BrdAcqProp.ClockSelect);
}

int SetBoardStartCond(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, {}, kStartCondition, Kind::Elements,
                      acqRecord(nBoardNo).m_acq.AcqProp.StartCondition, BrdAcqProp.StartCondition);
}

// Takes the route for settings with a unit, which needs neither the target number nor a keyword.
int SetAcqStartDelay(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return runUnitSetting(qorinTraceScope, nBoardNo, kStartDelay, acqRecord(nBoardNo).m_acq.AcqProp.StartDelay,
                          BrdAcqProp.StartDelay);
}

// This setter and the next two differ only in the setting and the member they name. Board and
// target are checked in freqOutWord, so no check is needed here.
int SetAcqClkInterval(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return freqOutWord(qorinTraceScope, nBoardNo, nTargetNo, keyword, kClkInterval, &FreqOutEntry::ClkInterval,
                       BrdIntSigProp.ClkInterval);
}

int SetAcqClkDenom(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return freqOutWord(qorinTraceScope, nBoardNo, nTargetNo, keyword, kClkDenom, &FreqOutEntry::ClkDenom,
                       BrdIntSigProp.ClkDenom);
}

int SetAcqClkNum(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp)
{
    ACQ_SETTER_TRACE(3, kIntSigRecordItem);
    return freqOutWord(qorinTraceScope, nBoardNo, nTargetNo, keyword, kClkNum, &FreqOutEntry::ClkNum,
                       BrdIntSigProp.ClkNum);
}

// The target number has no effect, as a board has one trigger filter and one clock filter.
int SetFilterExtTrg_Str(int nBoardNo, int nTargetNo, const char* value)
{
    (void)nTargetNo;
    QORIN_TRACE_ITEMS(4);
    return setFilterExt(nBoardNo, value, acqprop::FilterExtTrg, &BOARD_ACQUISITION_PROP::FilterExtTrg);
}

int SetFilterExtClk_Str(int nBoardNo, int nTargetNo, const char* value)
{
    (void)nTargetNo;
    QORIN_TRACE_ITEMS(4);
    return setFilterExt(nBoardNo, value, acqprop::FilterExtClk, &BOARD_ACQUISITION_PROP::FilterExtClk);
}

// Works in stages: limit the request, find the converter rate and oversampling factor, ask the
// clock for the rate it reaches, divide by the factor, then align the output rate. Entry 0 is
// stored after each stage and so holds the converter rate for a while. The order matters, since
// each stage starts from the rate the one before it left in e0.
int SetSampleRate(int nBoardNo, int nTargetNo, ANALOG_DATA_ACQUISITION_PARAMETER& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAnalogRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    const Prop::Property* property = prop_util::getAcqProperty(boardTree(nBoardNo), acqprop::SampleRate);
    if (property == nullptr) {
        logError(qorinTraceScope, "SampleRate not found");
        return ERR_INTERNAL_ERROR;
    }
    uni::AtomicValue<float>& storedRate = rateEntry(nBoardNo, 0);
    float e0 = storedRate;
    const float x = BrdAcqProp.SampleRate;
    uint8_t flag = 0;
    int pending = ERR_NONE;
    switch (ClampToProgLimits(&flag, &e0, *property, x)) {
    // With programmable limits, a rate outside them is moved to the limit and gives only a
    // warning; the element search below reports the same case as an error.
    case kLimitTooHigh:
    case kLimitTooLow:
        pending = WARNING_SAMPLERATE_ADJUSTED;
        break;
    case kLimitOk:
        break;
    default: {
        // Reached when the limits did not settle the matter, for instance when the property has
        // none.
        const int adjusted = AdjustFloatToHigher(&flag, &e0, x, *property);
        switch (adjusted) {
        case kLimitTooHigh:
            pending = ERROR_SAMPLERATE_TO_HIGH;
            break;
        case kLimitTooLow:
            pending = ERROR_SAMPLERATE_TO_LOW;
            break;
        case kLimitAdjusted:
            pending = WARNING_SAMPLERATE_ADJUSTED;
            break;
        case kLimitNotUsed:
            pending = WARNING_SAMPLERATE_NOT_USED;
            break;
        default:
            pending = adjusted;
        }
    }
    }
    // An error in pending does not stop the setter here. The rate is stored and carried through
    // the clock stage, and the error is returned after the merge below.
    storedRate = e0;
    if (flag != 0)
        record.m_acq.AcqSettingsChanged = 1;

    // NaN is no plausible rate, so a value left unset would stand out.
    double adcRate = std::numeric_limits<double>::quiet_NaN();
    int factor = 1;
    const int oversampling = acq::acqRateCalc().calcOversamplingRate(nBoardNo, &adcRate, &factor, e0);
    // Only an error ends the setter, with entry 0 still at the limited rate. A warning from this
    // stage is not passed on.
    if (oversampling > 0)
        return oversampling;
    // From here to the division below, e0 is the converter's rate and not the one the caller asked
    // for.
    e0 = static_cast<float>(adcRate);
    storedRate = e0;

    double actual = e0;
    const int clock = acq::acqRateCalc().calculateActualSamplingRate(nBoardNo, &actual, e0);
    // A clock warning is logged only when the log gate lets it through, an error in every case.
    if (clock < 0 && uni::log::passesGate(6))
        uni::log::devLogger()->write(uni::log::RecordLevel::warn, qorinTraceScope.where(),
                                     qorinTraceScope.decorate(LookupErrorConstantText(clock)));
    else if (clock > 0)
        logError(qorinTraceScope, LookupErrorConstantText(clock));
    int result = combineResult(pending, clock);
    // A factor below 1 would divide by zero or flip the sign: taken as no oversampling.
    e0 = static_cast<float>(actual / std::max(factor, 1));
    // Back to the caller's scale: a clock that reaches 80000 with factor 8 is stored as 10000.
    storedRate = e0;
    // On an error the output rate is not aligned and the analogue channels are not updated, though
    // the new rate stays stored.
    if (result > 0)
        return result;
    // An error from the alignment does not skip the channel loop, because the sample rate itself
    // has already changed.
    result = combineResult(result, AlignOutputSampleRate(nBoardNo, 0));

    // The count is limited to the blocks that m_ai_update is indexed by; a negative count becomes
    // 0 and the loop does nothing.
    const int aiChannels = std::clamp(record.m_channel_counts.ai, 0, kAiChannelBlocks);
    for (int i = 0; i < aiChannels; ++i) {
        // Every channel is marked and its delay compensation updated, which has to wait until the
        // final rate is stored.
        record.m_ai_update[static_cast<size_t>(i)].changed = 1;
        acq::aiDelayCompensation().UpdateAiChannelDelayCompensation(nBoardNo, i);
    }
    return result;
}

// Calls AlignOutputSampleRate, which may call back with a better rate; depth counts these rounds
// and must be passed on unchanged for the recursion to end.
int SetOutputSampleRate(int nBoardNo, int nTargetNo, ANALOG_DATA_ACQUISITION_PARAMETER& BrdAcqProp, int depth)
{
    ACQ_SETTER_TRACE(3, kAnalogRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    Prop::Board* tree = boardTree(nBoardNo);
    uni::AtomicValue<float>& storedRate = rateEntry(nBoardNo, 1);
    float e1 = storedRate;
    // An output rate that is not in use stays so, whatever is requested.
    if (e1 == kNotUsedFloat)
        return WARNING_OUTPUT_SAMPLERATE_NOT_USED;
    const Prop::Property* property = prop_util::getAcqProperty(tree, acqprop::OutputSampleRate);
    if (property == nullptr) {
        logError(qorinTraceScope, "OutputSampleRate not found");
        return ERR_INTERNAL_ERROR;
    }
    uint8_t flag = 0;
    const float x = BrdAcqProp.SampleRate;
    // With limits the rate is clamped in silently; without, it moves to an element, and on a
    // refusal E1 already holds the highest or lowest one.
    int adjusted = kLimitOk;
    if (ClampToProgLimits(&flag, &e1, *property, x) == kLimitNoRange)
        adjusted = AdjustFloatToHigher(&flag, &e1, x, *property);
    // Stored before the refusals below are returned, so after an error the entry holds the nearest
    // permitted rate and not the earlier one.
    storedRate = e1;
    if (flag != 0)
        record.m_acq.AcqSettingsChanged = 1;
    if (adjusted == kLimitTooLow)
        return ERROR_OUTPUT_SAMPLERATE_TO_LOW;
    if (adjusted == kLimitTooHigh)
        return ERROR_OUTPUT_SAMPLERATE_TO_HIGH;
    // Codes other than the expected ones go back to the caller as they are, and no alignment takes
    // place.
    if (adjusted != kLimitOk && adjusted != kLimitAdjusted)
        return adjusted;
    return AlignOutputSampleRate(nBoardNo, depth);
}

// Moves the output rate so that the larger of the two rates is a whole multiple of the smaller;
// the sample rate is left alone. Gives 0 when nothing had to change and a warning when the output
// rate was moved.
int AlignOutputSampleRate(int nBoardNo, int depth)
{
    boardTree(nBoardNo); // the board manager must exist
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const float s = rateEntry(nBoardNo, 0);
    const float o = rateEntry(nBoardNo, 1);
    // Without two usable rates there is nothing to align. The negated comparison also catches NaN,
    // and ruling out 0 protects the division below.
    for (const float rate : {s, o})
        if (isNotUsed(rate) || !(rate > 0.0F))
            return ERR_NONE;
    const float big = s > o ? s : o;
    const float small = s > o ? o : s;
    // A remainder of 0 means a whole multiple already, as with 10000 and 2500, whichever of the
    // two is the sample rate.
    if (std::remainderf(big, small) == 0.0F)
        return ERR_NONE;
    const float quotient = std::trunc(big / small);
    const float n = quotient < 1.0F ? 1.0F : quotient;
    // The ratio is cut to a whole number and applied to the sample rate. With s 10000 and o 3000,
    // the ratio 3.33 becomes 3 and the target 3333.33; with s 3000 and o 10000, the target is
    // 9000.
    const float target = s > o ? s / n : s * n;
    // Ends the recursion for ratios a float cannot hold exactly: 10000 and 3333.33 still leave a
    // remainder, but the target computed again equals the stored rate.
    if (std::fabs(target - o) <= kAlignTolerance)
        return ERR_NONE;
    // The setter may move the target to another permitted rate, which then has to be aligned in
    // turn. Starting from depth 0, the rounds at depths 0 to 4 set a rate, so at most five are
    // tried before the last one is kept.
    if (depth <= 4) {
        ANALOG_DATA_ACQUISITION_PARAMETER aligned {target};
        const int result = SetOutputSampleRate(nBoardNo, 0, aligned, depth + 1);
        // Only an error is passed on; a warning or 0 from the inner round gives way to the warning
        // below, since the output rate is no longer the one that was set.
        if (result > 0)
            return result;
    }
    return WARNING_OUTPUT_SAMPLERATE_ADJUSTED;
}
