/*
 * Carries a channel's settings from the device record into the range, ADC mode, conversion, filter
 * and delay registers. updateChannel runs the whole chain; the smaller updates can also run alone,
 * because each reads the record afresh. The filter set-up is the link between the parts: it is
 * programmed into the IIR block, switches the analog low-pass in automatic mode and enters the
 * sample delay. Steps go through foldStep, so a failing one does not stop those after it. The IIR
 * cache in m_dataPath lets an unchanged filter go unwritten.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_module_range.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace paramupdateai {
namespace {

using front_end_73xx::foldStep;

constexpr uint32_t kBar = 1;
constexpr uint32_t kRangeRegister = 0x0F4;
constexpr uint32_t kAdcModeRegister = 0x310;
constexpr uint32_t kConvertSkipWithMode = 0x304;
constexpr uint32_t kConvertSkipWithoutMode = 0x308;
constexpr float kSmallRangeLimit = 5.0F;
constexpr uint32_t kLowPassOutOfUse = 1u << 16;
constexpr float kLowPassSwitchHz = 1000000.0F;
constexpr double kActiveLowPassLimitHz = 666001.0;
constexpr double kLowPassTermNs = -200.0;
constexpr int kLastChannel = 7;

// Unset and 0 both count as no ADC mode, for the range bit as well as for the choice of the
// conversion register.
bool hasAdcMode(const tagBOARD_AI_CHANNEL_PROP& record)
{
    return record.adcmode != SYMBOL_PARAM_NOT_USED && record.adcmode != 0;
}

// Four channels share a 32-bit register, one byte each: channel 2 gives 0x00FF0000, and channel 5
// gives 0x0000FF00 because 5 mod 4 is 1.
uint32_t byteMask(int channel)
{
    return 0xFFu << (8 * (channel % 4));
}

// The value is cut to eight bits before the shift, so a larger one cannot spill into a neighbour
// channel's byte.
uint32_t inByte(int channel, uint32_t value)
{
    return (value & 0xFFu) << (8 * (channel % 4));
}

} // namespace

// Resets the record's gain to the neutral factor 1 without touching hardware; updateSpecialOffset
// does the same with 0.
int ChannelUpdateAI_73xx_Power::updateSpecialGain(int channel)
{
    channelRecord(channel).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_73xx_Power::updateSpecialOffset(int channel)
{
    channelRecord(channel).SpecialOffset = 0.0F;
    return 0;
}

int ChannelUpdateAI_73xx_Power::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    int result = foldStep(qorinTraceScope, 0, updateRange(channel));
    result = foldStep(qorinTraceScope, result, updateInputType(channel));
    result = foldStep(qorinTraceScope, result, updateAdcMode(channel));
    result = foldStep(qorinTraceScope, result, updateDigitalFilters(channel));
    return foldStep(qorinTraceScope, result, updateDataPathDependencies(channel));
}

// Both values derive from the clock and rate settings, so they are renewed together; the filter
// registers are left alone.
int ChannelUpdateAI_73xx_Power::updateDataPathDependencies(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const int result = foldStep(qorinTraceScope, 0, updateAdcConvertSkip(channel));
    return foldStep(qorinTraceScope, result, updateSampleDelay(channel));
}

int ChannelUpdateAI_73xx_Power::clearPendingUpdates()
{
    // With the cache empty, the next programIIR writes a channel's set-up even if it has not
    // changed, which is needed once the hardware may no longer hold what was written.
    m_dataPath.clearIIRRegisterCache();
    return 0;
}

// Runs the delay calculation for its compensation part and stores that in the given record; no
// delay register is written.
int ChannelUpdateAI_73xx_Power::updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& record)
{
    storeEffectiveDelayCompensation(calculateSampleDelay(channel), record);
    return 0;
}

int ChannelUpdateAI_73xx_Power::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    IIRFilterSetup setup = initialIIRSetup();
    double factor = 1.0;
    int result = foldStep(qorinTraceScope, 0, determineIIRFilterSetup(channel, setup, factor));
    result = foldStep(qorinTraceScope, result, updateAiQorinIIR(channel, factor, setup));
    // The delay comes last because it includes the filter's group delay. It works the set-up out
    // again from the record, so the changes updateAiQorinIIR makes to its own copy do not reach
    // it.
    return foldStep(qorinTraceScope, result, updateSampleDelay(channel));
}

bool ChannelUpdateAI_73xx_Power::determineCoupling(int channel)
{
    return isAcCoupled(channelRecord(channel));
}

int ChannelUpdateAI_73xx_Power::updateLowPassFilter(int board, int channel, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    if (!isPowerChannel(channel))
        return 0;
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    return changePowerExpander(qorinTraceScope, board, channel, true, [&](uint32_t& state) {
        // In automatic mode the analog low-pass follows the digital one and is out of use when
        // that is inactive. Otherwise the requested frequency decides: 1 MHz exactly keeps it in
        // use, 2 MHz sets bit 16.
        const bool outOfUse = record.lpfilter_val == board_plugins::kAutoFloat ? !isLowPassFilterActive(setup, record)
                                                                              : record.lpfilter_val > kLowPassSwitchHz;
        state = (state & ~kLowPassOutOfUse) | (outOfUse ? kLowPassOutOfUse : 0);
        return ExpanderChange {0, true};
    });
}

// Looks at the digital set-up alone and ignores the record. The limit is inclusive, so 666001 Hz
// still counts as active and 700 kHz does not.
bool ChannelUpdateAI_73xx_Power::isLowPassFilterActive(const IIRFilterSetup& setup, const tagBOARD_AI_CHANNEL_PROP&)
{
    return setup.valid && !setup.bypass && setup.freq.f_low <= kActiveLowPassLimitHz;
}

int ChannelUpdateAI_73xx_Power::updateRange(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    int result = 0;
    if (channel <= 3) {
        const uint32_t bit = 1u << channel;
        // Channel 2 without an ADC mode gets bit 0x4 set at a range of 5 and cleared at 10.
        // Written as a negated comparison, so a NaN range sets the bit too.
        const bool set = !hasAdcMode(record) && !(record.AmplRange > kSmallRangeLimit);
        result = foldStep(qorinTraceScope, 0,
                          board_plugins::replaceRegisterBits(m_boardno, kBar, kRangeRegister, bit, set ? bit : 0));
        result = foldStep(qorinTraceScope, result, updateModuleRange(m_boardno, channel, record));
    }
    // Also done for channels above 3, which have no range bit or module range to set here.
    refreshHardwareRanges(m_boardno, channel, record);
    return result;
}

int ChannelUpdateAI_73xx_Power::updateAdcMode(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // An ADC mode of 0 is written like any other value; the register byte is left as it is when
    // the setting is unused.
    if (record.adcmode == SYMBOL_PARAM_NOT_USED || channel > 3)
        return 0;
    return foldStep(qorinTraceScope, 0,
                    board_plugins::replaceRegisterBits(m_boardno, kBar, kAdcModeRegister, byteMask(channel),
                                                       inByte(channel, record.adcmode)));
}

int ChannelUpdateAI_73xx_Power::updateAdcConvertSkip(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    // Checked first, so the record is not looked up for a channel outside 0 to 7.
    if (channel < 0 || channel > kLastChannel)
        return foldStep(qorinTraceScope, 0, ERR_INVALID_CHANNEL_NO);
    if (isPowerChannel(channel))
        return 0;
    // The ADC mode selects the register, and the channel number the byte within it.
    const uint32_t offset = hasAdcMode(channelRecord(channel)) ? kConvertSkipWithMode : kConvertSkipWithoutMode;
    return m_dataPath.writeConvertSkip(qorinTraceScope, channel, offset);
}

int ChannelUpdateAI_73xx_Power::updateAiQorinIIR(int channel, double factor, IIRFilterSetup setup)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (channel < 0 || channel >= board_plugins::recordOf(m_boardno).m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    // Zero padding goes first because it multiplies the set-up's gain by the factor, and
    // programIIR must write the scaled gain. The set-up is a by-value copy, so the caller's stays
    // unscaled.
    int result = foldStep(qorinTraceScope, 0, updateZeroPadding(channel, setup, factor));
    result = foldStep(qorinTraceScope, result, m_dataPath.programIIR(channel, setup));
    return foldStep(qorinTraceScope, result, updateLowPassFilter(m_boardno, channel, setup));
}

SampleDelayResult ChannelUpdateAI_73xx_Power::calculateSampleDelay(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    double phase = 0.0;
    if (channel <= 3) {
        // Channels 0 to 3 need a phase compensation. Without one the empty result makes
        // updateSampleDelay write 0 samples, while higher channels go on with phase 0.
        if (record.adcphasecompensation == board_plugins::kNotUsedFloat)
            return emptySampleDelay();
        phase = record.adcphasecompensation;
    }
    IIRFilterSetup setup = initialIIRSetup();
    double factor = 1.0;
    const int r = foldStep(qorinTraceScope, 0, determineIIRFilterSetup(channel, setup, factor));
    SampleDelayInputs inputs = m_dataPath.delayInputs(channel, phase, setup, factor, r);
    // The term depends on the same activity test that updateLowPassFilter uses in automatic mode,
    // so a change to that test shifts the delay as well.
    if (isPowerChannel(channel) && !isLowPassFilterActive(setup, record))
        inputs.lowPassTermNs = kLowPassTermNs;
    // At a 10 MHz ADC clock a period is 100 ns, so a channel with no delay of its own and no
    // compensation gets 20,000 / 100 = 200 periods.
    return calculateAlignedDelay(inputs);
}

// Writes the delay part of the result alone; the effective compensation reaches a record through
// updateEffectiveDelayCompensation.
int ChannelUpdateAI_73xx_Power::updateSampleDelay(int channel)
{
    return m_dataPath.writeDelaySamples(channel, calculateSampleDelay(channel).delaySamples);
}

} // namespace paramupdateai
