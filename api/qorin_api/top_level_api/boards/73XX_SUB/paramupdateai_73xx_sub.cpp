/*
 * Turns a channel's settings in the device record into register fields in BAR 1 and into the
 * stored ADC control word. updateChannel runs range, input type, ADC mode, filters and data path
 * in that order, and the smaller update methods can also be called alone. The filter,
 * zero-padding, conversion-spacing and delay writes go through the shared data path object, which
 * works out one filter setup that both the IIR programming and the sample delay use. Results are
 * folded with foldStep, so a failing step does not keep the later ones from running.
 */
#include "qorin_api/top_level_api/boards/73XX_SUB/paramupdateai_73xx_sub.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_module_range.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace paramupdateai {
namespace {

using front_end_73xx::foldStep;

constexpr uint32_t kSubBar = 1;
constexpr uint32_t kSubRangeRegister = 0x0F4;
constexpr uint32_t kAdcModeLow = 0x310;
constexpr uint32_t kAdcModeHigh = 0x314;
constexpr uint32_t kConvertSkipLow = 0x300;
constexpr uint32_t kConvertSkipHigh = 0x304;
constexpr uint32_t kModeOff = 55;
constexpr float kSubSmallRange = 5.0F;
constexpr uint32_t kShortInput = 0;
constexpr uint32_t kCalSourceInput = 1;
constexpr uint32_t kPlainInput = 2;
constexpr uint32_t kDiffInput = 4;
constexpr uint32_t kAdcWordLowHalf = 0xFFFF;
constexpr uint32_t kAdcWordBit19 = 0x80000;
constexpr int kLastSubChannel = 7;

// The byte of channel mod 4 in the register of channels 0-3 or 4-7.
int replaceChannelByte(int board, int channel, uint32_t low, uint32_t high, uint32_t value)
{
    // Channel 6 gives 6 mod 4 = 2 and a shift of 16, so mask 0x00FF0000 applies to the high
    // register and the bytes of channels 4, 5 and 7 keep their values.
    const uint32_t shift = 8 * static_cast<uint32_t>(channel % 4);
    return board_plugins::replaceRegisterBits(board, kSubBar, channel < 4 ? low : high, 0xFFu << shift,
                                              (value & 0xFFu) << shift);
}

} // namespace

bool ChannelUpdateAI_73xx_Sub::isModeOff(int channel) const
{
    return channelRecord(channel).Mode == kModeOff;
}

int ChannelUpdateAI_73xx_Sub::updateSpecialGain(int channel)
{
    channelRecord(channel).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_73xx_Sub::updateSpecialOffset(int channel)
{
    channelRecord(channel).SpecialOffset = 0.0F;
    return 0;
}

int ChannelUpdateAI_73xx_Sub::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (isModeOff(channel))
        return 0;
    // The step is an argument of foldStep and has therefore already run when the results are
    // combined; an earlier error cannot skip it.
    int result = foldStep(qorinTraceScope, 0, updateRange(channel));
    result = foldStep(qorinTraceScope, result, updateInputType(channel));
    result = foldStep(qorinTraceScope, result, updateAdcMode(channel));
    result = foldStep(qorinTraceScope, result, updateDigitalFilters(channel));
    // The delay was already written by the filter step; this call adds the conversion spacing and
    // writes the delay again.
    return foldStep(qorinTraceScope, result, updateDataPathDependencies(channel));
}

int ChannelUpdateAI_73xx_Sub::updateDataPathDependencies(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (isModeOff(channel))
        return 0;
    const int result = foldStep(qorinTraceScope, 0, updateAdcConvertSkip(channel));
    return foldStep(qorinTraceScope, result, updateSampleDelay(channel));
}

int ChannelUpdateAI_73xx_Sub::clearPendingUpdates()
{
    // Dropping the cache concerns the remembered IIR register values; no register is written here.
    m_dataPath.clearIIRRegisterCache();
    return 0;
}

// The delay is calculated afresh and stored in the record the caller passes, which may be a copy
// of the board's own. Nothing is written to the hardware.
int ChannelUpdateAI_73xx_Sub::updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& record)
{
    storeEffectiveDelayCompensation(calculateSampleDelay(channel), record);
    return 0;
}

int ChannelUpdateAI_73xx_Sub::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (isModeOff(channel))
        return 0;
    IIRFilterSetup setup = initialIIRSetup();
    double factor = 1.0;
    // Must come first: it fills in the setup and the factor that the zero padding and the IIR
    // programming below work from.
    int result = foldStep(qorinTraceScope, 0, m_dataPath.determineIIRFilterSetup(channel, setup, factor));
    result = foldStep(qorinTraceScope, result, updateAiQorinIIR(channel, factor, setup));
    return foldStep(qorinTraceScope, result, updateSampleDelay(channel));
}

bool ChannelUpdateAI_73xx_Sub::determineCoupling(int channel)
{
    return isAcCoupled(channelRecord(channel));
}

int ChannelUpdateAI_73xx_Sub::updateRange(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // An ADC mode of 0 counts as no mode, just like an unused one, so the range alone then decides
    // the bit.
    const bool withMode = record.adcmode != SYMBOL_PARAM_NOT_USED && record.adcmode != 0;
    // Without a mode, 5.0 sets the bit and 10.0 clears it. Written as a negation, the test also
    // sets the bit for a NaN range, which a plain "up to 5" comparison would not.
    const bool set = !withMode && !(record.AmplRange > kSubSmallRange);
    const uint32_t bit = 1u << channel;
    const int result = foldStep(qorinTraceScope, 0,
                                board_plugins::replaceRegisterBits(m_boardno, kSubBar, kSubRangeRegister, bit,
                                                                   set ? bit : 0));
    const int module = foldStep(qorinTraceScope, result, updateModuleRange(m_boardno, channel, record));
    // The calibration of the board's base document reads its range from these entries.
    refreshHardwareRanges(m_boardno, channel, channelRecord(channel));
    return module;
}

int ChannelUpdateAI_73xx_Sub::updateInputType(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    QorinDeviceRecord& device = board_plugins::recordOf(m_boardno);
    bool anyShort = false;
    bool anyCalSource = false;
    // The scan covers the whole board because the conflict is between channels; it is bounded by
    // both the channel count and the size of the record's vector.
    for (int c = 0; c < device.m_channel_counts.ai && c < static_cast<int>(device.m_ai_channels.size()); ++c) {
        anyShort = anyShort || device.m_ai_channels[static_cast<size_t>(c)].InputType == kShortInput;
        anyCalSource = anyCalSource || device.m_ai_channels[static_cast<size_t>(c)].InputType == kCalSourceInput;
    }
    // The conflict is reported but does not stop the method: the word of this channel is still
    // stored and its module range still updated.
    int result = anyShort && anyCalSource ? foldStep(qorinTraceScope, 0, ERROR_AI_INPUTTYPE_NOT_VALID) : 0;
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // Bits outside 0-15 and 19 survive. A stored 0xFFF7FFFF becomes 0xFFF70000 after the mask and
    // 0xFFFF0000 with bit 19; channel 3 as "Short" then ends at 0xFFFF0008.
    uint32_t word = (device.m_ai_control_words.at(static_cast<size_t>(channel)) & ~(kAdcWordLowHalf | kAdcWordBit19)) |
                    kAdcWordBit19;
    if (record.InputType == kShortInput || record.InputType == kCalSourceInput)
        word |= 1u << channel;
    else if (record.InputType != kPlainInput && record.InputType != kDiffInput)
        return foldStep(qorinTraceScope, result, ERR_INTERNAL_ERROR);
    // The word is stored after the type check, so an unknown input type leaves the old one in
    // place and also skips the module range. This changes the device record, not a register.
    device.m_ai_control_words[static_cast<size_t>(channel)] = word;
    return foldStep(qorinTraceScope, result, updateModuleRange(m_boardno, channel, record));
}

int ChannelUpdateAI_73xx_Sub::updateAdcMode(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // A channel above 7 has no byte in the two mode registers and is passed over with 0, while
    // updateAdcConvertSkip reports such a channel as an error.
    if (record.adcmode == SYMBOL_PARAM_NOT_USED || channel > kLastSubChannel)
        return 0;
    return foldStep(qorinTraceScope, 0, replaceChannelByte(m_boardno, channel, kAdcModeLow, kAdcModeHigh, record.adcmode));
}

int ChannelUpdateAI_73xx_Sub::updateAdcConvertSkip(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (channel < 0 || channel > kLastSubChannel)
        return foldStep(qorinTraceScope, 0, ERR_INVALID_CHANNEL_NO);
    return m_dataPath.writeConvertSkip(qorinTraceScope, channel, channel < 4 ? kConvertSkipLow : kConvertSkipHigh);
}

// Takes the setup by value, so nothing the two steps do to it reaches the caller. Zero padding is
// updated before the filter is programmed.
int ChannelUpdateAI_73xx_Sub::updateAiQorinIIR(int channel, double factor, IIRFilterSetup setup)
{
    QORIN_TRACE_SCOPE(4, " int chn_no = {},", channel);
    // The limit is the board's own analog channel count, not the fixed 7 used above: on a board
    // with 4 channels, channel 6 is refused before any register is touched.
    if (channel < 0 || channel >= board_plugins::recordOf(m_boardno).m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    const int result = foldStep(qorinTraceScope, 0, m_dataPath.updateZeroPadding(channel, setup, factor));
    return foldStep(qorinTraceScope, result, m_dataPath.programIIR(channel, setup));
}

SampleDelayResult ChannelUpdateAI_73xx_Sub::calculateSampleDelay(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // An unused phase compensation means no alignment is wanted, so the result is the empty one
    // with 0 delay samples.
    if (record.Mode == kModeOff || record.adcphasecompensation == board_plugins::kNotUsedFloat)
        return emptySampleDelay();
    IIRFilterSetup setup = initialIIRSetup();
    double factor = 1.0;
    // A failed filter setup does not end the calculation; its code is handed to delayInputs
    // together with the setup.
    const int r = foldStep(qorinTraceScope, 0, m_dataPath.determineIIRFilterSetup(channel, setup, factor));
    return calculateAlignedDelay(m_dataPath.delayInputs(channel, record.adcphasecompensation, setup, factor, r));
}

// There is no mode check here, so a direct call for a channel in ModeOff writes the 0 samples of
// the empty result. updateDigitalFilters and updateDataPathDependencies return before reaching it.
int ChannelUpdateAI_73xx_Sub::updateSampleDelay(int channel)
{
    return m_dataPath.writeDelaySamples(channel, calculateSampleDelay(channel).delaySamples);
}

} // namespace paramupdateai
