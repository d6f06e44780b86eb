/*
 * Completes the shared channel update for the custom-A board. An update first makes sure bit 12 is
 * on, then composes a fresh word from the filter, range, input, shunt and excitation settings, and
 * finally writes it if it differs from the recorded one. The routing of the internal sources sits
 * in channel 6's word but depends on every channel's input type, so that channel is updated once
 * more at the end. Results are folded, and only a failed bit 12 write ends a channel's update
 * early.
 */
#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_words.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/paramupdateai_8652_multi.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/configurable_sleep.h"

namespace paramupdateai {

using board_plugins::recordOf;
using front_end_73xx::foldStep;
using namespace multi8652;

namespace {

constexpr uint32_t kCustAFinalizeMs = 8;
// Bit 2 alone, not the shared kShuntBits mask 0xC: the second three-wire type sets bit 3 through
// 0x8A28, and the shunt step, which runs later, must leave that bit in place.
constexpr uint32_t kCurrentShuntBit = 0x4;

} // namespace

ChannelUpdateAI_8652_MULTI_S1::ChannelUpdateAI_8652_MULTI_S1(int boardno)
    : ChannelUpdateAI_8652_MULTI_common(boardno, &excitationVoltageLimit, &excitationCurrentLimit)
{
}

// The bounds are inclusive: 10 V still gets 120 mA, while 12 V gets 50 mA. This is not the inverse
// of excitationVoltageLimit, which allows 15 V at 60 mA although 15 V allows only 50 mA here.
int ChannelUpdateAI_8652_MULTI_S1::excitationCurrentLimit(const Scalar& voltage, Scalar& current)
{
    if (voltage.kind() != kVoltKind)
        return ERR_INTERNAL_ERROR;
    const float volts = voltage.convertTo(kVoltKind).value;
    current = {volts <= 10.0F ? 120.0F : volts <= 15.0F ? 50.0F : volts <= 20.0F ? 40.0F : 30.0F, kMilliampere};
    return 0;
}

int ChannelUpdateAI_8652_MULTI_S1::excitationVoltageLimit(const Scalar& current, Scalar& voltage)
{
    if (current.kind() != kAmpereKind)
        return ERR_INTERNAL_ERROR;
    const float volts = current <= Scalar {20.0F, kMilliampere} ? 32.0F : current <= Scalar {60.0F, kMilliampere} ? 15.0F : 10.0F;
    voltage = {volts, kVoltKind};
    return 0;
}

int ChannelUpdateAI_8652_MULTI_S1::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    int result = internalSourceConflict();
    result = foldStep(qorinTraceScope, result, updateFiltersAndLinearization(channel));
    bool stop = false;
    result = foldStep(qorinTraceScope, result, holdExcitationRange(channel, stop));
    if (stop)
        return result;

    // Only bits 18 and 19 survive from the last word: 0x1C9000 starts the new one as 0x1C0000.
    // Every other bit has to be set again by the steps below.
    int word = static_cast<int>((lastControlWord(channel) & kCarriedBits) | kComposedBit);
    result = foldStep(qorinTraceScope, result, GetLPFPortExpanderVal(channel, &word));
    // Has to precede the input step, which reads the range node stored here and, for the two
    // excitation monitor inputs, overrides range bits.
    result = foldStep(qorinTraceScope, result, GetRangePortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetModeInputPortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetShuntPortExpanderVal(channel, &word));
    result = foldStep(qorinTraceScope, result, GetDACPortExpanderVal_SetDAC(channel, &word));
    // The recorded word has had bit 12 on since holdExcitationRange. If the new word lacks it, the
    // two differ and this write releases it; if they are equal, nothing is left to send.
    if (static_cast<uint32_t>(word) != lastControlWord(channel)) {
        lastControlWord(channel) = static_cast<uint32_t>(word);
        result = foldStep(qorinTraceScope, result, SetPortExpander(channel, static_cast<uint32_t>(word)));
    }
    return result;
}

int ChannelUpdateAI_8652_MULTI_S1::inputTypeBits(int channelno, int* i2cval)
{
    int result = 0;
    if (commonInputTypeBits(channelno, i2cval, result))
        return result;
    switch (channelRecord(channelno).InputType) {
    case kInputDifferential:
    case kInputFullBridge:
        *i2cval |= 0x8800;
        return 0;
    case kInputHalfBridge:
        *i2cval |= 0x8840;
        return 0;
    // Forces range bit 10 off and bit 4 on, whatever the range step chose: 0x2410 becomes 0xA0B0.
    case kInputExcCurrent:
        *i2cval = (*i2cval & ~0x400) | 0x80B0;
        return 0;
    case kInputExcVoltage:
        *i2cval = (*i2cval & ~0x10) | 0x8860;
        return 0;
    case kInputCurrentLoop:
        *i2cval |= 0x8100;
        return 0;
    case kInputThreeWire:
        *i2cval |= 0x8A20;
        return 0;
    case kInputThreeWireType2:
        *i2cval |= 0x8A28;
        return 0;
    case kInputCurrentLoop2:
        *i2cval |= 0x8900;
        return 0;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int ChannelUpdateAI_8652_MULTI_S1::updateInternalSourceRouting(int, int* i2cval)
{
    *i2cval &= ~static_cast<int>(kRouteCalSource | kRouteExtRef);
    // Short outranks CalSource, which outranks ExtRef. The order matters because
    // internalSourceConflict only reports a mix and the update still goes on.
    if (anyChannelWithInputType(kInputShort))
        return 0;
    if (anyChannelWithInputType(kInputCalSource))
        *i2cval |= static_cast<int>(kRouteCalSource);
    else if (anyChannelWithInputType(kInputExtRef))
        *i2cval |= static_cast<int>(kRouteExtRef);
    return 0;
}

int ChannelUpdateAI_8652_MULTI_S1::GetShuntPortExpanderVal(int channelno, int* i2cval)
{
    return channelRecord(channelno).Mode == kModeCurrent ? GetCurrentShuntPortExpanderVal(channelno, i2cval) : 0;
}

int ChannelUpdateAI_8652_MULTI_S1::GetCurrentShuntPortExpanderVal(int channelno, int* i2cval)
{
    *i2cval &= ~static_cast<int>(kCurrentShuntBit);
    if (channelRecord(channelno).shunttype == 0)
        *i2cval |= static_cast<int>(kCurrentShuntBit);
    return 0;
}

int ChannelUpdateAI_8652_MULTI_S1::GetDACPortExpanderVal_SetDAC(int channelno, int* i2cval)
{
    static constexpr ExcitationForm kForm {kExcitationOn | kExcitationRangeHold | kBelow27VCustA, true, kBelow27VCustA,
                                           false, 10, 1};
    return setExcitation(channelno, i2cval, kForm);
}

int ChannelUpdateAI_8652_MULTI_S1::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(3, "void");
    // Channel 6 carries the routing only where the board has it: a smaller board has no I2C
    // segment there.
    if (recordOf(m_boardno).m_channel_counts.ai <= internalSourceRoutingChannel())
        return 0;
    const int result = foldStep(qorinTraceScope, 0, updateChannel(internalSourceRoutingChannel()));
    configurableSleep(kCustAFinalizeMs);
    return result;
}

int ChannelUpdateAI_8652_MULTI_S1::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(channel); invalid != 0)
        return invalid;
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // A three-wire input doubles whichever gain the mode gave, so a channel in neither current nor
    // monitor mode ends at 2.
    float gain = record.Mode == kModeCurrent ? GetSpecialGainCurrentShunt(m_boardno, channel) : monitorGain(channel);
    if (record.InputType == kInputThreeWire || record.InputType == kInputThreeWireType2)
        gain *= 2.0F;
    record.SpecialGain = gain;
    return 0;
}

} // namespace paramupdateai
