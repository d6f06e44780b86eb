/*
 * Turns the stored settings and factory trims of a power channel into bits of that channel's port
 * expander. The input type, low-pass, CMR and HF-tune steps each clear their own field and set it
 * anew inside changePowerExpander, so the fields of the other steps survive in the shared state
 * word. Input type and low-pass come from the channel record; the two trims come from calibration
 * nodes that applyTrims reads and hands on to QorinPower_apply. Channels outside 4 to 7 leave the
 * first two steps with 0 before the expander is touched.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power_v2.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/trim_text.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"


namespace paramupdateai {
namespace {

using front_end_73xx::foldStep;

constexpr uint32_t kInputLowBit = 1u << 7;
constexpr uint32_t kInputHighBit = 1u << 15;
constexpr uint32_t kV2LowPassOutOfUse = 1u << 16;
constexpr uint32_t kLowPassSecondEntry = 1u << 19;
constexpr uint32_t kCmrLowBit = 1u << 6;
constexpr uint32_t kCmrHighBit = 1u << 14;
constexpr uint32_t kHfTuneField = 0x3F;
constexpr float kFixedLowPassLimitHz = 10000000.0F;
constexpr double kAutoSwitchHz = 667000.0;
constexpr float kAutoWideHz = 5000000.0F;
constexpr float kAutoNarrowHz = 1000000.0F;
constexpr uint32_t kShort = 0;
constexpr uint32_t kDiff = 4;
constexpr uint32_t kInputHi = 41;
constexpr uint32_t kInputLo = 42;

// The leading numbers are the value for an empty text and the upper limit: CMR falls back to 1, HF
// tune to 31 out of 63.
constexpr front_end_73xx::TrimRule kCmrBitRule {1, 1, WARNING_AI_CAL_CMR_ADJUSTED, false};
constexpr front_end_73xx::TrimRule kHfTuneRule {31, 63, WARNING_AI_CAL_HF_TUNE_ADJUSTED, false};

} // namespace

// Beside the first revision's routines of the same names.
namespace power_v2_detail {

// The value is returned even when the code reports an adjustment, so a caller can apply it and
// still pass the warning on. status may be null.
int readWith(const front_end_73xx::TrimRule& rule, const pugi::xml_node& node, int32_t* status)
{
    const front_end_73xx::Trim trim = front_end_73xx::readTrim(node, rule);
    if (status != nullptr)
        *status = trim.code;
    return trim.value;
}

// lo and hi go to the trace alone; the caller has already packed them into set. clear must cover
// the whole field, or old bits would be mixed into the new value.
int QorinPower_apply(int board_no, int channel_no, uint32_t lo, uint32_t hi, uint32_t clear, uint32_t set)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {}, uint32 lo = 0x{:02X}, uint32 hi = 0x{:02X},",
                      board_no, channel_no, lo, hi);
    return changePowerExpander(qorinTraceScope, board_no, channel_no, false, [&](uint32_t& state) {
        state = (state & ~clear) | set;
        return ExpanderChange {0, true};
    });
}

} // namespace power_v2_detail


int ChannelUpdateAI_73xx_Power_V2::updateInputType(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (!isPowerChannel(channel))
        return 0;
    const uint32_t inputType = channelRecord(channel).InputType;
    return changePowerExpander(qorinTraceScope, m_boardno, channel, false, [&](uint32_t& state) {
        uint32_t bits = 0;
        if (inputType == kDiff)
            bits = kInputLowBit | kInputHighBit;
        else if (inputType == kInputHi)
            bits = kInputLowBit;
        else if (inputType == kInputLo)
            bits = kInputHighBit;
        else if (inputType != kShort)
            return ExpanderChange {foldStep(qorinTraceScope, 0, ERR_INTERNAL_ERROR), false};
        // Both bits are cleared first so that a change from kDiff to kInputLo drops bit 7: 0x8080
        // becomes 0x8000.
        state = (state & ~(kInputLowBit | kInputHighBit)) | bits;
        return ExpanderChange {0, true};
    });
}

int ChannelUpdateAI_73xx_Power_V2::updateLowPassFilter(int board, int channel, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    if (!isPowerChannel(channel))
        return 0;
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    return changePowerExpander(qorinTraceScope, board, channel, false, [&](uint32_t& state) {
        // Remembered before the setter runs, because record refers to the stored settings and
        // lpfilter_val is read again further down.
        const bool wasAuto = record.lpfilter_val == board_plugins::kAutoFloat;
        int result = 0;
        if (wasAuto) {
            // A set-up of 1 Hz or less counts as active: the narrower filter.
            const bool wide = !setup.valid || setup.bypass || setup.freq.f_low >= kAutoSwitchHz;
            tagBOARD_AI_CHANNEL_PROP applied {};
            // Without a usable IIR set-up the wide filter is taken. An active f_low of 667,000 Hz
            // gives 5 MHz, one of 500,000 Hz gives 1 MHz.
            applied.lpfilter_val = wide ? kAutoWideHz : kAutoNarrowHz;
            result = foldStep(qorinTraceScope, result, SetChannelPropAiLPFilterVal(board, channel, applied));
        }
        // Starting with both bits set lets a not-used value and an unlisted entry end with the
        // filter out of use, without a branch of their own.
        uint32_t bits = kV2LowPassOutOfUse | kLowPassSecondEntry;
        if (record.lpfilter_val != board_plugins::kNotUsedFloat) {
            _sValNode entry;
            result = foldStep(qorinTraceScope, result, GetLPFFilterNode(board, channel, &entry));
            if (entry.ID == 1)
                bits = 0;
            else if (entry.ID == 2)
                bits = kLowPassSecondEntry;
            else if (entry.ID != 0)
                result = foldStep(qorinTraceScope, result, ERROR_AI_LPFILTER_VAL_NOT_VALID);
        }
        // Restored only after the list lookup, which works on the stored value. If the frequency
        // stayed there, the next call would take it for a fixed setting and ignore a changed IIR
        // set-up.
        if (wasAuto)
            record.lpfilter_val = board_plugins::kAutoFloat;
        state = (state & ~(kV2LowPassOutOfUse | kLowPassSecondEntry)) | bits;
        // Written even with an error code, so an unlisted value does not leave the previous filter
        // switched in.
        return ExpanderChange {result, true};
    });
}

bool ChannelUpdateAI_73xx_Power_V2::isLowPassFilterActive(const IIRFilterSetup& setup,
                                                          const tagBOARD_AI_CHANNEL_PROP& record)
{
    // A fixed value decides alone, whatever the IIR set-up: 5 MHz counts as active, exactly 10 MHz
    // does not.
    if (record.lpfilter_val != board_plugins::kAutoFloat)
        return record.lpfilter_val < kFixedLowPassLimitHz;
    return ChannelUpdateAI_73xx_Power::isLowPassFilterActive(setup, record);
}

int ChannelUpdateAI_73xx_Power_V2::readCmrBit(const pugi::xml_node& node, int32_t* status)
{
    return power_v2_detail::readWith(kCmrBitRule, node, status);
}

int ChannelUpdateAI_73xx_Power_V2::readHfTuneValue(const pugi::xml_node& node, int32_t* status)
{
    return power_v2_detail::readWith(kHfTuneRule, node, status);
}

int ChannelUpdateAI_73xx_Power_V2::updateCMR(int channel)
{
    // Each trim is a plain switch: lo 1 with hi 0 sets bit 6 and clears bit 14, whatever they were
    // before.
    return applyTrims(channel, "CMR_Lo/ID0", "CMR_Hi/ID0", &readCmrBit, [this](int c, uint32_t lo, uint32_t hi) {
        return power_v2_detail::QorinPower_apply(m_boardno, c, lo, hi, kCmrLowBit | kCmrHighBit,
                                (lo != 0 ? kCmrLowBit : 0) | (hi != 0 ? kCmrHighBit : 0));
    });
}

int ChannelUpdateAI_73xx_Power_V2::updateCTrimm(int channel)
{
    return applyTrims(channel, "HfTune_Lo/ID0", "HfTune_Hi/ID0", &readHfTuneValue,
                      [this](int c, uint32_t lo, uint32_t hi) {
                          // With 31 on both sides the field becomes 0x1F1F under the clear mask
                          // 0x3F3F. Masking the values keeps them out of the CMR bits 6 and 14.
                          return power_v2_detail::QorinPower_apply(m_boardno, c, lo, hi, kHfTuneField | (kHfTuneField << 8),
                                                  (lo & kHfTuneField) | ((hi & kHfTuneField) << 8));
                      });
}

} // namespace paramupdateai
