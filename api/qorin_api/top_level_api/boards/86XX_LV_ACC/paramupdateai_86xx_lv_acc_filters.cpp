// The digital filters of the 86XX LV ACC analog-input updater: the low- and high-pass IIR
// filters with the analog low-pass that follows the digital one, the low-pass delay, and the
// three FIR stages with the anti-aliasing presets and their decimation.

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/updaters/dsp/fir_design.h"
#include "qorin_api/top_level_api/fir_filter/fir_filter_calculation.h"
#include "qorin_api/model/iir_stage_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace boards_86xx_lv_acc {

// Picks the table row whose rate is nearest to the given one. The comparison is strict, so a tie
// keeps the earlier row. A rate of 0, which boardSampleRate answers without an entry, gets the row
// nearest to zero. The table must not be empty.
FirAntiAliasingPreset lookupFirAntiAliasingPreset(double rate)
{
    const FirAntiAliasingPreset* best = &FirAntiAliasingPresetTable.front();
    for (const FirAntiAliasingPreset& row : FirAntiAliasingPresetTable)
        if (std::abs(rate - row.rate) < std::abs(rate - best->rate))
            best = &row;
    return *best;
}

} // namespace boards_86xx_lv_acc

namespace paramupdateai {
namespace filters_86xx_detail {

using namespace boards_86xx_lv_acc;

constexpr uint32_t kSymbolOn = 0x7FFFF100;
// Input types for which getIIRSetup bypasses the high-pass IIR whatever the record's filter
// settings say.
constexpr uint32_t kIepeBias = 38;
constexpr uint32_t kIepeCurrent = 39;
constexpr float kReplacedHighPassHz = 0.05F;
constexpr int kLastFilterChannel = 5;
constexpr int kFirStages = 3;
// Tied to the coefficient window: 255 symmetric taps store as (255 + 1) / 2 = 128 words, exactly
// kFirCoefficientWords. Raising one limit without the other breaks that match.
constexpr uint32_t kFirLengthMax = 255;
constexpr uint32_t kFirCoefficientWords = 128;
constexpr double kFirDesignParameter = 8.96;
constexpr size_t kLpSelectLow = 22;
constexpr size_t kLpSelectHigh = 23;

// The record keeps corner frequencies as floats, so the markers are needed in float form to be
// stored in those fields.
constexpr float kOff = static_cast<float>(SYMBOL_OFF);
constexpr float kAuto = static_cast<float>(SYMBOL_AUTO);

// The FIR registers of the 86XX boards: coefficient window, its size, window, select and load
// registers, enable register and enable bits per stage.
constexpr FIRRegisterLayout kFirLayout {0x700, 32, 0x780, 0x784, 0x788, 0x78C, 6};

// Compares as 64-bit integers, so a float just past the 32-bit signed range still converts. A
// marker is recognised only if a float can hold its value exactly.
bool isMarker(float value, uint32_t marker)
{
    return static_cast<int64_t>(value) == static_cast<int64_t>(marker);
}

FIRRegisterAccess firAccess()
{
    return {[](int board, uint32_t bar, uint32_t address, uint32_t value) {
                return BoardRegisterWrite(board, bar, address, value);
            },
            [](int board, uint32_t bar, uint32_t address) { return BoardRegisterRead(board, bar, address); }, kFirLayout};
}

// Answers 0.0 when the board has no entry 0; updateDigitalFilter_FIR then turns every stage into a
// bypass.
double boardSampleRate(int board)
{
    const QorinSampleRateEntry* entry = board_plugins::boardOf(board).getSampleRateEntry(0);
    return entry != nullptr ? static_cast<double>(entry->rate.load()) : 0.0;
}

// The symmetric half of a stage's taps, or nothing for a stage that designs none.
std::vector<double> designStage(uint32_t type, dsp::FirWindowType window, uint64_t length, double rate,
                                const FIRStageState& stage)
{
    // Types 0 and 1 need one corner, types 2 and 3 need both. A needed corner that is not positive
    // leaves the taps empty, which the caller takes as "nothing designed".
    const double f1 = stage.lowPass;
    const double f2 = stage.highPass;
    std::vector<double> taps;
    if (type == 0 && f1 > 0.0)
        taps = dsp::designFirLowPass(length, window, rate, f1, kFirDesignParameter);
    else if (type == 1 && f2 > 0.0)
        taps = dsp::designFirHighPass(length, window, rate, f2, kFirDesignParameter);
    else if (type == 2 && f1 > 0.0 && f2 > 0.0)
        taps = dsp::designFirBandPass(length, window, rate, f1, f2, kFirDesignParameter);
    else if (type == 3 && f1 > 0.0 && f2 > 0.0)
        taps = dsp::designFirBandStop(length, window, rate, f1, f2, kFirDesignParameter);
    // The taps mirror around the middle, so the first half with the middle tap is enough: 255 taps
    // keep 128, 64 keep 32. An empty design stays empty, since (0 + 1) / 2 is 0.
    taps.resize((taps.size() + 1) / 2);
    return taps;
}

} // namespace filters_86xx_detail

using namespace filters_86xx_detail;

// Runs all steps even after a failure, so one bad filter setting does not keep the others from
// being programmed.
int ChannelUpdateAI_86XX_LV_ACC::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const int lowPass = updateDigitalFilter(channel, static_cast<int>(kIIRLowPass));
    const int highPass = updateDigitalFilter(channel, static_cast<int>(kIIRHighPass));
    // Its result does not reach the caller.
    if (channel >= 0 && channel < kAiChannelBlocks)
        updateEffectiveDelayCompensation(channel, channelRecord(channel));
    // Comes after the delay step and works out the FIR delay and pass frequency afresh, so the
    // record ends up with the values set here.
    const int fir = updateDigitalFilter_FIR(channel);
    return combineResult(combineResult(lowPass, highPass), fir);
}

// A failed set-up does not end the update: the setup goes on as getIIRSetup left it, and
// updateAiQorinIIR programs a bypass unless it is marked valid. Both results are folded.
int ChannelUpdateAI_86XX_LV_ACC::updateDigitalFilter(int channelno, int iir_filter_type)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int iir_filter_type = {},", channelno, iir_filter_type);
    IIRFilterSetup setup;
    const int determined = getIIRSetup(channelno, iir_filter_type, setup);
    QN_CMD_LOG_RESULT(determined);
    const uint8_t layout = iir_filter_type == static_cast<int>(kIIRLowPass)    ? m_lpExtendedLayout
                           : iir_filter_type == static_cast<int>(kIIRHighPass) ? m_hpExtendedLayout
                                                                               : 0;
    const int programmed = updateAiQorinIIR(channelno, setup, iir_filter_type, layout);
    QN_CMD_LOG_RESULT(programmed);
    return combineResult(determined, programmed);
}

// Turns the record's settings for one filter kind into a setup. A kind that is neither low-pass
// nor high-pass answers 0 and leaves the setup untouched.
int ChannelUpdateAI_86XX_LV_ACC::getIIRSetup(int channel, int kind, IIRFilterSetup& setup)
{
    if (channel < 0 || channel >= kAiChannelBlocks)
        return ERR_INVALID_CHANNEL_NO;
    const tagBOARD_AI_CHANNEL_PROP& rec = channelRecord(channel);
    IIRFilterSetting request {};
    if (kind == static_cast<int>(kIIRLowPass)) {
        request = {rec.iirfilter_val, static_cast<int>(rec.iirfilter_order), static_cast<int>(rec.iirfilter_type)};
    } else if (kind == static_cast<int>(kIIRHighPass)) {
        if (rec.InputType == filters_86xx_detail::kIepeBias || rec.InputType == kIepeCurrent) {
            setup.bypass = true;
            return 0;
        }
        // Works on a copy, so the stored corner stays as it was set. With the analog high-pass on
        // automatic, 3.5 or 0.16 becomes 0.05; with a fixed analog high-pass, 3.5 stays 3.5, and
        // other values such as 1.0 pass through in both cases.
        float value = rec.hpiirfilter_val;
        // Under an automatic analog high-pass these digital corners would stack onto it.
        if (filters_86xx_detail::isMarker(rec.hpfilter_val, SYMBOL_AUTO) && (value == 3.5F || value == 0.16F))
            value = kReplacedHighPassHz;
        request = {value, static_cast<int>(rec.hpiirfilter_order), static_cast<int>(rec.hpiirfilter_type)};
    } else {
        return 0;
    }
    // Serves both kinds, as the request carries just corner, order and type. Whether the hardware
    // gets a low- or high-pass is settled later, in updateAiQorinIIR.
    return determineIIRLowPassSetup(getBoardNo(), request, setup);
}

// Lists the select register, one base address per section present in the hardware, and the final
// register. The section counts are members, so the hardware information has to be read before this
// gives a usable layout.
IIRRegisterLayout ChannelUpdateAI_86XX_LV_ACC::makeIIRRegisterSet(int kind, uint8_t layout) const
{
    constexpr uint32_t kLowPassSelect = 0x2F0;
    constexpr uint32_t kHighPassSelect = 0x2F4;
    constexpr uint32_t kFinal = 0x240;
    uint32_t select = 0;
    uint64_t sections = 0;
    if (kind == static_cast<int>(kIIRLowPass)) {
        select = kLowPassSelect;
        sections = m_lpSectionCount;
    } else if (kind == static_cast<int>(kIIRHighPass)) {
        select = kHighPassSelect;
        sections = m_hpSectionCount;
    } else {
        return {0, {}, kFinal};
    }
    const std::span<const uint32_t> bases =
        layout == 0 ? std::span<const uint32_t>(IirStageTable5) : std::span<const uint32_t>(IirStageTable8);
    // More sections than the table has rows gives an empty layout instead of reading past the
    // table's end.
    if (sections > bases.size())
        return {};
    return {select, {bases.begin(), bases.begin() + static_cast<std::ptrdiff_t>(sections)}, kFinal};
}

// Returns a copy, so changes are lost unless they go back through setCachedIIRRegisters. A channel
// or kind seen for the first time yields an empty list. The channel must not be negative: it is
// used as an index without a check.
IIRRegisterList ChannelUpdateAI_86XX_LV_ACC::getCachedIIRRegisters(int channel, int kind)
{
    if (m_iirCache.size() <= static_cast<size_t>(channel))
        m_iirCache.resize(static_cast<size_t>(channel) + 1);
    return m_iirCache[static_cast<size_t>(channel)][kind];
}

void ChannelUpdateAI_86XX_LV_ACC::setCachedIIRRegisters(int channel, int kind, const IIRRegisterList& list)
{
    if (m_iirCache.size() <= static_cast<size_t>(channel))
        m_iirCache.resize(static_cast<size_t>(channel) + 1);
    m_iirCache[static_cast<size_t>(channel)][kind] = list;
}

// Programs one IIR filter through the register cache and, for the low-pass, lets the analog
// low-pass follow. The channel is checked against the board's channel count first and then against
// the last routed channel, each with its own error code.
int ChannelUpdateAI_86XX_LV_ACC::updateAiQorinIIR(int channelno, const IIRFilterSetup& setup, int iir_filter_type,
                                                  uint8_t layout)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int iir_filter_type = {},", channelno, iir_filter_type);
    const QorinDeviceRecord& device = board_plugins::recordOf(m_boardno);
    // The unsigned cast turns a negative channel into a huge number, so one comparison rejects
    // both ends. A negative channel count is raised to 0 first, as it would otherwise become huge
    // and let every channel through.
    if (static_cast<uint32_t>(channelno) >= static_cast<uint32_t>(std::max(device.m_channel_counts.ai, 0)))
        return ERR_INVALID_CHANNEL_NO;
    // Checked before the cache is touched, so that no entry grows for a rejected channel.
    if (channelno > kLastFilterChannel)
        return ERR_AI_CHANNEL_NOT_VALID;
    const IIRRegisterLayout registers = makeIIRRegisterSet(iir_filter_type, layout);
    IIRRegisterList cache = getCachedIIRRegisters(channelno, iir_filter_type);
    const int board = getBoardNo();
    // The high-pass characteristic is passed on for layout 1 alone; a high-pass in any other
    // layout goes out with the low-pass one.
    const uint32_t characteristic =
        layout == 1 && iir_filter_type == static_cast<int>(kIIRHighPass) ? kIIRHighPass : kIIRLowPass;
    const int programmed =
        setup.valid && !setup.bypass
            ? UpdateIIRFilter(board, channelno, layout, characteristic, setup, registers, &cache)
            : UpdateIIRFilter_Bypass(board, channelno, layout, registers, &cache);
    QN_CMD_LOG_RESULT(programmed);
    int result = combineResult(0, programmed);
    // Stored even when programming failed, so the cache holds what the update left in the list.
    setCachedIIRRegisters(channelno, iir_filter_type, cache);
    // Runs whatever the IIR programming answered, because the analog selection depends on the
    // setup and not on that result.
    if (iir_filter_type == static_cast<int>(kIIRLowPass)) {
        const int analog = updateLowPassFilter(channelno, setup);
        QN_CMD_LOG_RESULT(analog);
        result = combineResult(result, analog);
    }
    return result;
}

int ChannelUpdateAI_86XX_LV_ACC::updateLowPassFilter(int channel, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    tagBOARD_AI_CHANNEL_PROP& rec = channelRecord(channel);
    int result = 0;
    const bool automatic = filters_86xx_detail::isMarker(rec.lpfilter_val, SYMBOL_AUTO);
    if (automatic) {
        // The analog corner is kept above the digital one: 20 kHz selects 100 kHz, 50 kHz selects
        // 333 kHz. Both limits are inclusive, so exactly 30 kHz still selects 100 kHz. Above 100
        // kHz, or without an active digital filter, it is 1 MHz.
        float value = 1000000.0F;
        if (setup.valid && !setup.bypass && setup.freq.f_low <= 100000.0)
            value = setup.freq.f_low <= 30000.0 ? 100000.0F : 333000.0F;
        tagBOARD_AI_CHANNEL_PROP chosen;
        chosen.lpfilter_val = value;
        const int stored = SetChannelPropAiLPFilterVal(getBoardNo(), channel, chosen);
        QN_CMD_LOG_RESULT(stored);
        result = combineResult(result, stored);
    }
    I2CMuxPath route;
    get86xxI2CMuxPath(m_deviceKind, channel, route);
    // The lambda reads rec by reference, so it sees the value the setter has just put into the
    // record. The selection therefore has to come after the setter and before "Auto" is put back.
    const int written = updateTCA6424(
        m_board, route, [&](Image& image) { return fillLPFSelection(m_boardno, channel, rec, image); }, false);
    QN_CMD_LOG_RESULT(written);
    result = combineResult(result, written);
    // The stored setting stays automatic; the setter replaced it only for the selection.
    if (automatic)
        rec.lpfilter_val = kAuto;
    return result;
}

// Translates the low-pass setting into pins 22 and 23: ID 0 sets pin 22, ID 1 clears both, ID 2
// sets pin 23. Both pins are written in every branch, so nothing of an earlier selection remains.
int ChannelUpdateAI_86XX_LV_ACC::fillLPFSelection(int boardno, int channel, const tagBOARD_AI_CHANNEL_PROP& rec,
                                                  Image& image)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channel);
    // An unused setting takes the same pins as ID 0 and skips the node lookup.
    if (filters_86xx_detail::isMarker(rec.lpfilter_val, SYMBOL_PARAM_NOT_USED)) {
        image.set(kLpSelectLow).reset(kLpSelectHigh);
        return 0;
    }
    _sValNode node;
    const int found = GetLPFFilterNode(boardno, channel, &node);
    QN_CMD_LOG_RESULT(found);
    switch (node.ID) {
    case 0:
        image.set(kLpSelectLow).reset(kLpSelectHigh);
        return found;
    case 1:
        image.reset(kLpSelectLow).reset(kLpSelectHigh);
        return found;
    case 2:
        image.reset(kLpSelectLow).set(kLpSelectHigh);
        return found;
    default:
        // An unknown ID still gives the expander a defined selection, the one of ID 2, and the
        // error is folded with the lookup's result.
        image.reset(kLpSelectLow).set(kLpSelectHigh);
        QN_CMD_LOG_RESULT(ERROR_AI_LPFILTER_VAL_NOT_VALID);
        return combineResult(found, ERROR_AI_LPFILTER_VAL_NOT_VALID);
    }
}

int ChannelUpdateAI_86XX_LV_ACC::updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& rec)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    IIRFilterSetup setup;
    if (const int determined = getIIRSetup(channel, static_cast<int>(kIIRLowPass), setup); determined != 0) {
        QN_CMD_LOG_RESULT(determined);
        return determined;
    }
    // Remains in the record when the low-pass is invalid or bypassed, which marks the delay as not
    // used rather than as zero.
    uint32_t delay = SYMBOL_PARAM_NOT_USED;
    if (setup.valid && !setup.bypass) {
        // The filter's own delay plus a fixed 1000 ns, with the fraction cut off: 2500.7 gives
        // 3500. Types other than Bessel and Butterworth get the fixed part alone.
        if (setup.type == static_cast<int>(kIIRBessel))
            delay = static_cast<uint32_t>(besselFilterDelayNs(setup.order, setup.freq.f_low) + 1000.0);
        else if (setup.type == static_cast<int>(kIIRButterworth))
            delay = static_cast<uint32_t>(butterworthFilterDelayNs(setup.order, setup.freq.f_low) + 1000.0);
        else
            delay = 1000;
    }
    rec.iirfilter_delay = delay;
    // Works on the device's own record of this channel, not on rec, so both agree only when the
    // caller passes that record. Its result is not returned.
    applyFirAntiAliasingPreset(channel);
    return 0;
}

// Overwrites the low and high corners and the skip of all three stages; a stage the preset does
// not enable gets "Off" and skip 0. Without delay compensation, delay and pass frequency keep what
// the caller put there.
void ChannelUpdateAI_86XX_LV_ACC::applyPreset(tagBOARD_AI_CHANNEL_PROP& rec, const FirAntiAliasingPreset& preset) const
{
    for (size_t s = 0; s < kFirStages; ++s) {
        const FirPresetStage& stage = preset.stages[s];
        rec.firfilter_lowcutofffreq[s] = stage.enabled ? static_cast<float>(stage.cutoff) : kOff;
        rec.firfilter_skipper[s] = stage.enabled ? static_cast<uint32_t>(stage.skip) : 0;
        rec.firfilter_highcutofffreq[s] = kOff;
    }
    if (rec.firfilter_delaycompensation != 0) {
        rec.firfilter_delay = static_cast<float>(preset.delay);
        rec.firfilter_passfreq = static_cast<float>(preset.passFrequency);
    }
}

int ChannelUpdateAI_86XX_LV_ACC::applyFirAntiAliasingPreset(int channel)
{
    QorinDeviceRecord* device = board_plugins::boardOf(m_boardno).getDeviceRecord();
    if (device == nullptr)
        return ERR_BOARD_NOT_AVAILABLE;
    tagBOARD_AI_CHANNEL_PROP& rec = device->m_ai_channels.at(static_cast<size_t>(channel));
    // Cleared before the switch is looked at, so no delay of an earlier preset survives when
    // anti-aliasing is not "On". The pass frequency is left alone here.
    rec.firfilter_delay = 0.0F;
    if (rec.firfilter_advantialiasing != kSymbolOn)
        return 0;
    applyPreset(rec, lookupFirAntiAliasingPreset(boardSampleRate(m_boardno)));
    return 0;
}

// Settles the stage settings, designs each stage's taps at the rate that reaches it, then writes
// filter and decimation. The settings chosen by the anti-aliasing switch are stored in the record,
// not just used for this update.
int ChannelUpdateAI_86XX_LV_ACC::updateDigitalFilter_FIR(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const int board = getBoardNo();
    tagBOARD_AI_CHANNEL_PROP& rec = channelRecord(channel);
    const uint32_t type = clampFIRType(rec.firfilter_type);
    const auto window = static_cast<dsp::FirWindowType>(clampFIRWindow(rec.firfilter_window));
    const uint64_t length = std::min(rec.firfilter_length, kFirLengthMax);
    // Two rates are in play: the analog rate enters the first stage and is used for the design,
    // while the board's sample rate selects the preset and goes into the stage settings.
    const double designRate = board_plugins::boardOf(board).getAnalogRate(0);
    const double outRate = boardSampleRate(board);

    rec.firfilter_delay = 0.0F;
    rec.firfilter_passfreq = 0.0F;
    // "On" loads the preset and "Off" clears all stages. Any other value leaves the stage settings
    // of the record in force, so they can be set by hand.
    if (rec.firfilter_advantialiasing == kSymbolOn) {
        applyPreset(rec, lookupFirAntiAliasingPreset(outRate));
    } else if (rec.firfilter_advantialiasing == SYMBOL_OFF) {
        for (size_t s = 0; s < kFirStages; ++s) {
            rec.firfilter_skipper[s] = 0;
            rec.firfilter_lowcutofffreq[s] = kOff;
            rec.firfilter_highcutofffreq[s] = kOff;
        }
    }

    std::vector<FIRStageSetting> specs;
    // The record counts skipped samples, the stage wants a factor: skip 0 means a factor of 1,
    // skip 3 a factor of 4.
    for (size_t s = 0; s < kFirStages; ++s)
        specs.push_back({rec.firfilter_lowcutofffreq[s], rec.firfilter_highcutofffreq[s], outRate,
                         static_cast<int>(rec.firfilter_skipper[s]) + 1});
    std::vector<FIRStageState> stages = makeFIRStageStates(specs);

    // Follows the signal down the chain: starting at 1 MHz with skip 3 in the first stage, the
    // second stage is designed at 250 kHz.
    double rate = designRate;
    for (size_t s = 0; s < stages.size(); ++s) {
        FIRStageState& stage = stages[s];
        // Without a rate to design at, the stage passes its input on.
        if (!(rate > 0.0) || !(outRate > 0.0)) {
            stage.bypass = true;
        } else {
            const std::vector<double> half = designStage(type, window, length, rate, stage);
            if (!half.empty())
                stage.coefficients = quantizeFIRCoefficients(half, kFirCoefficientWords);
        }
        // The factor is 0 when the skip is 0xFFFFFFFF, which becomes -1 before the 1 is added; the
        // test avoids a division by zero.
        if (specs[s].decimation != 0)
            rate /= specs[s].decimation;
    }

    FIRRegisterAccess access = firAccess();
    const int result = updateFIRFilter(access, board, channel, stages);
    QN_CMD_LOG_RESULT(result);
    // One byte per stage, the first in the lowest: skips of 3, 1 and 0 give 0x000103. A bypassed
    // stage contributes 0, and a skip above 255 keeps its low 8 bits.
    uint32_t decimation = 0;
    for (size_t s = 0; s < stages.size(); ++s)
        if (!stages[s].bypass)
            decimation += (rec.firfilter_skipper[s] & 0xFFU) << (8 * s);
    // Written whatever updateFIRFilter answered, in the channel's own register: channel 2 uses
    // 0x790 + 8 = 0x798.
    BoardRegisterWrite(board, 1, kFirDecimation + 4U * static_cast<uint32_t>(channel), decimation);
    return combineResult(0, result);
}

// Clears the decimation first and then disables the stages. The record is not changed, so the next
// updateDigitalFilter_FIR builds the filter again from the stored settings.
int ChannelUpdateAI_86XX_LV_ACC::disableDigitalFilter_FIR(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    BoardRegisterWrite(m_boardno, 1, kFirDecimation + 4U * static_cast<uint32_t>(channel), 0);
    FIRRegisterAccess access = firAccess();
    const int result = disableFIRFilter(access, m_boardno, channel, kFirStages);
    QN_CMD_LOG_RESULT(result);
    return result;
}

} // namespace paramupdateai
