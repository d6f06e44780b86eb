/*
 * Turns the stored settings of an analog input channel into a port-expander control word and
 * excitation DAC codes for the standard board. updateChannel passes one word through a chain of
 * helpers that set or clear their own bits, and sends it if it differs from the last word kept for
 * that channel. CAN channels leave this path early and get a fixed supply word. finalizeUpdate
 * sets the routing byte shared by the whole board from the channel records. Results are folded, so
 * a failing step is reported while later steps mostly still run; positive results count as errors.
 */
#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_words.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/paramupdateai_8652_multi.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/configurable_sleep.h"

#include <cmath>

namespace paramupdateai {

using board_plugins::recordOf;
using front_end_73xx::foldStep;
using front_end_73xx::logStep;
using namespace multi8652;

namespace {

// The routing byte sits on channel 0's I2C segment. Four users share it, one bit each, so a write
// has to consider all of them.
constexpr int kRoutingExpander = 0;
constexpr uint32_t kRoutingChannelWord = 0x10000;
constexpr uint8_t kRouteCalSourceBit = 0x01;
constexpr uint8_t kRouteExtRefBit = 0x02;
constexpr uint8_t kChannel0CanBit = 0x04;
constexpr uint8_t kTerminationBit = 0x08; // the CAN termination updater's
constexpr uint32_t kSettleMs = 20;

bool isNotUsedValue(float value)
{
    // Exact comparison works because the marker is a stored constant and never the outcome of a
    // calculation.
    return value == board_plugins::kNotUsedFloat;
}

} // namespace

// The limit functions are static so that their addresses can go to the base class, whose
// excitation step applies them as this board's power rule.
ChannelUpdateAI_8652_MULTI_STD::ChannelUpdateAI_8652_MULTI_STD(int boardno)
    : ChannelUpdateAI_8652_MULTI_common(boardno, &excitationVoltageLimit, &excitationCurrentLimit)
{
}

int ChannelUpdateAI_8652_MULTI_STD::excitationCurrentLimit(const Scalar& voltage, Scalar& current)
{
    if (voltage.kind() != kVoltKind)
        return ERR_INTERNAL_ERROR;
    const float volts = voltage.convertTo(kVoltKind).value;
    // The rule is 0.5 W, held at 100 mA up to 5 V: 10 V gives 50 mA and 25 V gives 20 mA. The flat
    // part meets the curve at 5 V and keeps 0 V out of the division.
    current = {volts <= 5.0F ? 100.0F : 500.0F / volts, kMilliampere};
    return 0;
}

int ChannelUpdateAI_8652_MULTI_STD::excitationVoltageLimit(const Scalar& current, Scalar& voltage)
{
    if (current.kind() != kAmpereKind)
        return ERR_INTERNAL_ERROR;
    // The bounds are inclusive: 20 mA still allows 24 V, 60 mA still allows 10 V, and 61 mA drops
    // to 5 V.
    const float volts = current <= Scalar {20.0F, kMilliampere} ? 24.0F : current <= Scalar {60.0F, kMilliampere} ? 10.0F : 5.0F;
    voltage = {volts, kVoltKind};
    return 0;
}

int ChannelUpdateAI_8652_MULTI_STD::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    int result = internalSourceConflict();
    // Puts the channel LED into its updating state; the last step of this method takes it out
    // again.
    result = foldStep(qorinTraceScope, result, SetPCA9554ChannelBits(m_boardno, channel, 1, 1));
    if (record.Mode == kModeCan)
        return updateChannelAsCAN(channel);
    result = foldStep(qorinTraceScope, result, updateFiltersAndLinearization(channel));

    // A channel with a non-voltage excitation unit first gets its last word rewritten with the
    // range-hold bit, then 20 ms to settle, before the new word is composed. If the bit is already
    // set, the step is skipped.
    if ((lastControlWord(channel) & kExcitationRangeHold) == 0 &&
        Scalar {0.0F, static_cast<int32_t>(record.ExcitationUnit)}.kind() != kVoltKind) {
        bool stop = false;
        result = foldStep(qorinTraceScope, result, holdExcitationRange(channel, stop));
        if (stop)
            return result;
        configurableSleep(kSettleMs);
    }

    // Bits outside the carried set start at zero, so the steps below add theirs to a known base.
    // The range-hold bit stays as it was until the excitation step decides it.
    int word = static_cast<int>((lastControlWord(channel) & (kCarriedBits | kExcitationRangeHold)) | kComposedBit);
    result = foldStep(qorinTraceScope, result, GetLPFPortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetHPFPortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetRangePortExpanderVal(channel, &word));
    // Has to follow the range step: the short input type looks at the range stored in the record,
    // and two input types remove range bits again.
    result = foldStep(qorinTraceScope, result, GetModeInputPortExpanderVal(channel, &word));
    // All four low bits set means bridge completion and shunt are both off. The next two steps
    // clear bits in their own pair, so setting them any later would undo that work.
    word |= 0xF;
    result = foldStep(qorinTraceScope, result, GetQBridgePortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetShuntPortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetDACPortExpanderVal_SetDAC(channel, &word));
    // An unchanged word costs no bus transfer. The stored word is the reference for this
    // comparison and also the base of the next update.
    if (static_cast<uint32_t>(word) != lastControlWord(channel)) {
        lastControlWord(channel) = static_cast<uint32_t>(word);
        result = foldStep(qorinTraceScope, result, SetPortExpander(channel, static_cast<uint32_t>(word)));
    }
    return foldStep(qorinTraceScope, result, SetPCA9554ChannelBits(m_boardno, channel, 1, 0));
}

int ChannelUpdateAI_8652_MULTI_STD::GetHPFPortExpanderVal(int channelno, int* i2cval)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    if (isNotUsedValue(record.hpfilter_val) || isSpecialAiMode(record.Mode))
        return 0;
    _sValNode entry;
    int result = foldStep(qorinTraceScope, 0, GetHPFFilterNode(m_boardno, channelno, &entry));
    if (entry.ID == 0)
        return result;
    *i2cval |= static_cast<int>(kHighPassBit);
    // An entry other than 0 or 1 still switches the filter in, but the setting is reported as not
    // valid.
    if (entry.ID != 1)
        result = foldStep(qorinTraceScope, result, ERROR_AI_HPFILTER_VAL_NOT_VALID);
    return result;
}

int ChannelUpdateAI_8652_MULTI_STD::inputTypeBits(int channelno, int* i2cval)
{
    int result = 0;
    // The base class gets the first try; true means it has settled the type and filled in the
    // result.
    if (commonInputTypeBits(channelno, i2cval, result))
        return result;
    switch (channelRecord(channelno).InputType) {
    case kInputDifferential:
        *i2cval |= 0x8800;
        return 0;
    case kInputFullBridge:
        *i2cval |= 0x8810;
        return 0;
    case kInputHalfBridge:
    case kInputQuarterBridge3W:
        *i2cval |= 0x8850;
        return 0;
    case kInputQuarterBridge4W:
        *i2cval |= 0x8A50;
        return 0;
    // The range step may already have set 0x400 and 0x10. This type cannot keep 0x400, so range
    // bits 0x0410 end as 0x80B0.
    case kInputExcCurrent:
        *i2cval = (*i2cval & ~0x400) | 0x80B0;
        return 0;
    // Here 0x10 has to go instead, so range bits 0x0410 end as 0x8C60.
    case kInputExcVoltage:
        *i2cval = (*i2cval & ~0x10) | 0x8860;
        return 0;
    case kInputThreeWire:
        *i2cval |= 0x8820;
        return 0;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int ChannelUpdateAI_8652_MULTI_STD::GetQBridgePortExpanderVal(int channelno, int* i2cval)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    if (record.InputType != kInputQuarterBridge3W && record.InputType != kInputQuarterBridge4W)
        return 0;
    *i2cval &= ~static_cast<int>(kBridgeCompletionBits);
    // Both bits set leave the completion off, both clear select list entry 0, and 0x2 alone
    // selects entry 1. With a list of 120 and 350 ohm and a start of 0xF, these give 0xF, 0xC and
    // 0xE.
    if (isNotUsedValue(record.bridgeres)) {
        *i2cval |= static_cast<int>(kBridgeCompletionBits);
        return 0;
    }
    _sValNode entry;
    int result = foldStep(qorinTraceScope, 0, GetBridgeResNode(m_boardno, channelno, &entry));
    if (entry.ID == 1)
        *i2cval |= 0x2;
    else if (entry.ID != 0)
        result = foldStep(qorinTraceScope, result, ERROR_AI_BRIDGERESISTANCE_NOT_VALID);
    return result;
}

int ChannelUpdateAI_8652_MULTI_STD::GetShuntPortExpanderVal(int channelno, int* i2cval)
{
    // Outside bridge mode the shunt type is not even checked, and the caller's two set bits keep
    // the shunt off.
    return channelRecord(channelno).Mode == kModeBridge ? GetBridgeShuntPortExpanderVal(channelno, i2cval) : 0;
}

int ChannelUpdateAI_8652_MULTI_STD::GetBridgeShuntPortExpanderVal(int channelno, int* i2cval)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    const uint32_t shunttype = channelRecord(channelno).shunttype;
    *i2cval &= ~static_cast<int>(kShuntBits);
    // Entry 0 leaves 0x4 low and entry 1 leaves 0x8 low, while type 1 leaves both low. Starting
    // from 0xF, the results are 0xB, 0x7 and 0x3.
    if (shunttype == 0) {
        _sValNode entry;
        int result = foldStep(qorinTraceScope, 0, GetShuntResNode(m_boardno, channelno, &entry));
        if (entry.ID == 0)
            *i2cval |= 0x8;
        else if (entry.ID == 1)
            *i2cval |= 0x4;
        else
            result = foldStep(qorinTraceScope, result, ERROR_AI_SHUNTRESISTANCE_NOT_VALID);
        return result;
    }
    if (shunttype == 1)
        return 0;
    if (shunttype == static_cast<uint32_t>(SYMBOL_OFF) || shunttype == static_cast<uint32_t>(SYMBOL_PARAM_NOT_USED)) {
        *i2cval |= static_cast<int>(kShuntBits);
        return 0;
    }
    return foldStep(qorinTraceScope, 0, ERROR_AI_SHUNTTYPE_NOT_VALID);
}

int ChannelUpdateAI_8652_MULTI_STD::GetDACPortExpanderVal_SetDAC(int channelno, int* i2cval)
{
    // The two times are the 20 ms pause after the excitation step's own expander write and the 2
    // ms pause between the DAC writes.
    static constexpr ExcitationForm kForm {kExcitationOn, false, kBelow27VStd, true, kSettleMs, 2};
    return setExcitation(channelno, i2cval, kForm);
}

int ChannelUpdateAI_8652_MULTI_STD::updateChannelAsCAN(int chn_no)
{
    QORIN_TRACE_SCOPE(4, " int chn_no = {},", chn_no);
    int result = foldStep(qorinTraceScope, 0, SetPCA9554ChannelBits(m_boardno, chn_no, 1, 1));
    // Written without comparing it to the last word, then stored so that a later ordinary update
    // starts from what was sent.
    result = foldStep(qorinTraceScope, result, SetPortExpander(chn_no, kCanSupplyWord));
    lastControlWord(chn_no) = kCanSupplyWord;
    ExcVals voltage;
    ExcVals current;
    ExcVals unused;
    uint32_t voltageTag = 0;
    uint32_t currentTag = 0;
    // Each of the two calls delivers one code that is used, the voltage for 24 V here and the
    // current for 200 mA below; the other output is dropped.
    result = foldStep(qorinTraceScope, result,
                      m_excitation.GetExcitationDACValues_Volt(m_boardno, chn_no, {24.0F, kVoltKind}, true, &voltage,
                                                               &unused, &voltageTag, &currentTag));
    result = foldStep(qorinTraceScope, result,
                      m_excitation.GetExcitationDACValues_Current(m_boardno, chn_no, {200.0F, kMilliampere}, true,
                                                                  &unused, &current, &voltageTag, &currentTag));
    return foldStep(qorinTraceScope, result, writeExcitationDacs(chn_no, voltage.dac, current.dac, 2));
}

int ChannelUpdateAI_8652_MULTI_STD::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(3, "void");
    int result = internalSourceConflict();
    uint8_t routing = 0;
    const int read = GetPCA9554(m_boardno, kRoutingExpander, kRoutingChannelWord, 1, &routing);
    result = foldStep(qorinTraceScope, result, read);
    // A byte that could not be read is not written back: the termination bit would be lost.
    if (read > 0)
        return result;
    // Only the termination bit survives from the byte that was read. With 0xFF read and one
    // CalSource channel, the result is 0x08 | 0x01 = 0x09.
    routing &= kTerminationBit;
    // One shorted channel anywhere keeps both sources off. Otherwise the calibration source takes
    // precedence over the external reference.
    if (!anyChannelWithInputType(kInputShort)) {
        if (anyChannelWithInputType(kInputCalSource))
            routing |= kRouteCalSourceBit;
        else if (anyChannelWithInputType(kInputExtRef))
            routing |= kRouteExtRefBit;
    }
    if (channelRecord(0).Mode == kModeCan)
        routing |= kChannel0CanBit;
    return foldStep(qorinTraceScope, result, SetPCA9554(m_boardno, kRoutingExpander, kRoutingChannelWord, 1, routing));
}

int ChannelUpdateAI_8652_MULTI_STD::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    // Must come before channelRecord, which is indexed with this number.
    if (const int invalid = checkBoardAndChannel(channel); invalid != 0)
        return invalid;
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    float gain = monitorGain(channel);
    if (record.InputType == kInputThreeWire)
        gain *= 2.0F;
    // Zero and the not-used marker both mean no high-pass. A three-wire channel with a base gain
    // of 1 and the filter on ends at 2 times 1.0013, which is 2.0026.
    if (record.hpfilter_val != 0.0F && !isNotUsedValue(record.hpfilter_val))
        gain *= 1.0013F;
    record.SpecialGain = gain;
    return 0;
}

} // namespace paramupdateai
