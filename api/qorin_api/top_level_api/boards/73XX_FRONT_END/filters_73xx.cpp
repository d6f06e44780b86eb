// The coupling, the digital IIR filters, the analog low-pass that follows the digital one and
// the delay compensation of the 73XX analog-input updaters.

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/iir_filter/iir_filter_calculation.h"
#include "qorin_api/model/iir_stage_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/unit_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace paramupdateai {
namespace filters_73xx_detail {

using front_end_73xx::foldStep;
using front_end_73xx::logStep;

// The markers are compared with == and kAuto is also written back into a record, so these must
// stay exact values and not be rounded or scaled. The delay has its own integer form because that
// field counts whole nanoseconds.
constexpr float kAuto = static_cast<float>(SYMBOL_AUTO);
constexpr float kNotUsed = static_cast<float>(SYMBOL_PARAM_NOT_USED);
constexpr uint32_t kNotUsedDelay = SYMBOL_PARAM_NOT_USED;

// With either of these two input types determineIIRSetup bypasses the digital high-pass, whatever
// cut-off the record holds.
constexpr uint32_t kInputIepeBias = 38;
constexpr uint32_t kInputIepeCurrent = 39;
constexpr float kReplacedHighPassHz = 0.05F;

constexpr uint32_t kLowPassControl = 0x2F0;
constexpr uint32_t kHighPassControl = 0x2F4;
// Both filters' register layouts carry this same register, while their control registers differ.
constexpr uint32_t kDecimationRegister = 0x240;

constexpr size_t kLpSelectLow = 4;  // bit 4 of the TCA6424
constexpr size_t kLpSelectHigh = 5; // bit 5

// The analog low-pass corner "Auto" takes for the digital low-pass set-up.
float automaticLowPassHz(const IIRFilterSetup& setup)
{
    // Without an active digital filter there is no cut-off to follow, so the widest corner is
    // taken. Otherwise the corner stays about three times or more above the cut-off in the lower
    // two bands: 30000 Hz still gives 100 kHz, 50000 Hz gives 500 kHz, and so does exactly 167000
    // Hz.
    if (!setup.valid || setup.bypass || setup.freq.f_low > 167000.0)
        return 2000000.0F;
    return setup.freq.f_low > 30000.0 ? 500000.0F : 100000.0F;
}

// A cut-off given as a number above 0, not as a marker.
bool isFrequency(float value)
{
    // NaN already fails the first comparison; isfinite is there for infinity.
    return value > 0.0F && !isSpecialValue(value) && std::isfinite(value);
}

// The delay in whole ns; the double cut into int32 without overflowing.
int32_t toDelayNs(double ns)
{
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    // Clamping comes first because converting a double outside the int32 range is undefined. The
    // cast cuts toward zero: 1234.9 gives 1234, and 3e9 gives 2147483647.
    return static_cast<int32_t>(std::clamp(ns, low, high));
}

} // namespace filters_73xx_detail

using namespace filters_73xx_detail;

// Decides in order: a special mode or an unused high-pass gives DC, "Auto" follows the digital
// high-pass, and any other setting is looked up as a list element in the variant's table. Only the
// last path can return a code other than 0.
std::pair<int32_t, int32_t> ChannelUpdateAI_73xx::determineCoupling(int boardno, int channelno,
                                                                    const tagBOARD_AI_CHANNEL_PROP& record) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    if (isSpecialAiMode(record.Mode) || record.hpfilter_val == kNotUsed)
        return {0, 0};
    if (record.hpfilter_val == kAuto) {
        const float digital = record.hpiirfilter_val;
        // With "Auto" and no real digital cut-off there is nothing to choose a corner from, so the
        // input stays DC-coupled. This is no error.
        if (!isFrequency(digital))
            return {0, 0};
        // A cut-off equal to the split still gets coupling 1.
        return {digital <= variant_.autoCouplingSplitHz ? 1 : 2, 0};
    }
    _sValNode node;
    // The element is found by board and channel, not from the record passed in, so the two must
    // describe the same channel. If no table entry matches, the lookup's own code appears only in
    // the log.
    const int found = GetHPFFilterNode(boardno, channelno, &node);
    logStep(qorinTraceScope, found);
    for (const HighPassCoupling& entry : variant_.couplingOfHighPass)
        if (entry.id == node.ID)
            return {entry.coupling, found};
    return {0, ERROR_AI_HPFILTER_VAL_NOT_VALID};
}

bool ChannelUpdateAI_73xx::determineCoupling(int channelno)
{
    const tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    // A missing record counts as DC, and the result code is dropped.
    return record != nullptr && determineCoupling(static_cast<int>(m_boardno), channelno, *record).first != 0;
}

int ChannelUpdateAI_73xx::updateDigitalFilters(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    // The high-pass is programmed even if the low-pass failed, and both codes are combined at the
    // end. The delay is then worked out afresh from the record, so it does not depend on what
    // reached the hardware.
    const int lowPass = updateDigitalFilter(channelno, kIIRLowPass);
    const int highPass = updateDigitalFilter(channelno, kIIRHighPass);
    // Its result does not reach the caller.
    if (tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno))
        updateEffectiveDelayCompensation(channelno, *record);
    return combineResult(lowPass, highPass);
}

int ChannelUpdateAI_73xx::updateDigitalFilter(int channelno, int iir_filter_type)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int iir_filter_type = {},", channelno, iir_filter_type);
    IIRFilterSetup setup;
    // An error here does not end the update: the setup goes on to updateAiQorinIIR, which programs
    // a bypass when it is not marked valid.
    const int determined = foldStep(qorinTraceScope, 0, determineIIRSetup(channelno, iir_filter_type, setup));
    const uint8_t selector = iir_filter_type == kIIRLowPass    ? m_lpLayout
                             : iir_filter_type == kIIRHighPass ? m_hpLayout
                                                               : 0;
    return foldStep(qorinTraceScope, determined, updateAiQorinIIR(channelno, setup, iir_filter_type, selector));
}

// Turns the record's cut-off, order and type into a filter setup without touching the hardware or
// the record. A filter type other than the two known ones returns 0 and leaves the setup as the
// caller passed it.
int ChannelUpdateAI_73xx::determineIIRSetup(int channelno, int iir_filter_type, IIRFilterSetup& setup)
{
    const tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    if (record == nullptr)
        return ERR_INVALID_CHANNEL_NO;
    IIRFilterSetting request {};
    if (iir_filter_type == kIIRLowPass) {
        request = {record->iirfilter_val, static_cast<int>(record->iirfilter_order),
                   static_cast<int>(record->iirfilter_type)};
    } else if (iir_filter_type == kIIRHighPass) {
        if (record->InputType == kInputIepeBias || record->InputType == kInputIepeCurrent) {
            setup.bypass = true;
            return 0;
        }
        // The replacement works on this local copy, so the record keeps the cut-off the user set.
        // The list is searched for exact values; a cut-off slightly beside an entry is used as it
        // stands.
        float cutoff = record->hpiirfilter_val;
        // Under an automatic analog high-pass these digital corners would stack onto it.
        if (record->hpfilter_val == kAuto &&
            std::find(variant_.autoHighPassReplaced.begin(), variant_.autoHighPassReplaced.end(), cutoff) !=
                variant_.autoHighPassReplaced.end())
            cutoff = kReplacedHighPassHz;
        request = {cutoff, static_cast<int>(record->hpiirfilter_order), static_cast<int>(record->hpiirfilter_type)};
    } else {
        return 0;
    }
    // The high-pass goes through the same calculation as the low-pass; only the request differs.
    return determineIIRLowPassSetup(static_cast<int>(m_boardno), request, setup);
}

IIRRegisterLayout ChannelUpdateAI_73xx::buildIIRRegisterLayout(int iir_filter_type, uint8_t layoutSelector) const
{
    uint32_t control = 0;
    uint64_t stages = 0;
    if (iir_filter_type == kIIRLowPass) {
        control = kLowPassControl;
        stages = m_lpStageCount;
    } else if (iir_filter_type == kIIRHighPass) {
        control = kHighPassControl;
        stages = m_hpStageCount;
    } else {
        return {};
    }
    // Selector 0 takes the first table and any other value the second, so the selector has to come
    // from the same hardware information as the stage count.
    const std::span<const uint32_t> table =
        layoutSelector == 0 ? std::span<const uint32_t>(IirStageTable5) : std::span<const uint32_t>(IirStageTable8);
    // The stage count is a 4-bit field read from the board and can be as high as 15. A count
    // beyond the table gives an empty layout instead of a read past its end.
    if (stages > table.size())
        return {};
    return {control, {table.begin(), table.begin() + static_cast<std::ptrdiff_t>(stages)}, kDecimationRegister};
}

// Programs one digital filter of a channel from the setup, or bypasses it, and for the low-pass
// goes on to set the analog low-pass behind it.
int ChannelUpdateAI_73xx::updateAiQorinIIR(int channelno, IIRFilterSetup& setup, int iir_filter_type,
                                           uint8_t layoutSelector)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int iir_filter_type = {},", channelno, iir_filter_type);
    const QorinDeviceRecord* device = QorinBoardMgr::instance()->getBoard(static_cast<int>(m_boardno))->getDeviceRecord();
    if (device == nullptr || channelno >= device->m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    // Checked before the cache is touched, so that no entry grows for a rejected channel.
    if (!areChannelIndicesValid({channelno}))
        return ERR_AI_CHANNEL_NOT_VALID;
    const IIRRegisterLayout layout = buildIIRRegisterLayout(iir_filter_type, layoutSelector);
    if (m_iirRegisterCache.size() <= static_cast<size_t>(channelno))
        m_iirRegisterCache.resize(static_cast<size_t>(channelno) + 1);
    // The driver call works on a copy of the register set last written, and the copy is stored
    // again whatever the call returned. Low-pass and high-pass have separate entries, so
    // programming one does not disturb what is remembered for the other.
    IIRRegisterList registers = m_iirRegisterCache[static_cast<size_t>(channelno)][iir_filter_type];
    const int hw = boardLocationOf(channelno).hw_channel_a_h;
    const int board = static_cast<int>(m_boardno);
    // Which filter is programmed follows from the registers in the layout. The type argument is
    // the high-pass one only for a high-pass under layout 1; every other combination passes the
    // low-pass type.
    const int programmed =
        setup.bypass || !setup.valid
            ? UpdateIIRFilter_Bypass(board, hw, layoutSelector, layout, &registers)
            : UpdateIIRFilter(board, hw, layoutSelector,
                              layoutSelector == 1 && iir_filter_type == kIIRHighPass ? kIIRHighPass : kIIRLowPass, setup,
                              layout, &registers);
    int result = foldStep(qorinTraceScope, 0, programmed);
    m_iirRegisterCache[static_cast<size_t>(channelno)][iir_filter_type] = std::move(registers);
    // The analog corner may depend on this setup, so it is updated along with the digital
    // low-pass, even when programming that filter reported an error.
    if (iir_filter_type == kIIRLowPass)
        result = foldStep(qorinTraceScope, result, updateLowPassFilter(channelno, setup));
    return result;
}

// Writes the two corner-select bits of the analog low-pass. For an automatic setting it first puts
// a concrete frequency in place of the marker, so that the element lookup in fillLPFSelection has
// something to find.
int ChannelUpdateAI_73xx::updateLowPassFilter(int channelno, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    if (record == nullptr)
        return ERR_INVALID_CHANNEL_NO;
    const int board = static_cast<int>(m_boardno);
    int result = 0;
    const bool automatic = record->lpfilter_val == kAuto;
    if (automatic) {
        tagBOARD_AI_CHANNEL_PROP chosen;
        chosen.lpfilter_val = automaticLowPassHz(setup);
        // From here until the marker is restored below, the stored record holds a number instead
        // of "Auto". An early return added in between would leave the channel on a fixed corner,
        // and later changes of the digital filter would no longer move it.
        result = foldStep(qorinTraceScope, result, SetChannelPropAiLPFilterVal(board, channelno, chosen));
    }
    // The expander has to be read first, as it also holds the channel's range bits; starting from
    // zero would clear them.
    result = foldStep(qorinTraceScope, result,
                      updateTCA6424(
                          m_board, i2cLocationOf(channelno),
                          [&](Image24& image) { return fillLPFSelection(board, channelno, *record, image); }, false));
    // The stored setting stays automatic; the setter replaced it only for the selection.
    if (automatic)
        record->lpfilter_val = kAuto;
    return result;
}

int ChannelUpdateAI_73xx::fillLPFSelection(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                           Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    // Both bits are cleared before anything can fail, so an unused filter or an invalid element
    // leaves the same selection as element 0, and that image is still written.
    image.reset(kLpSelectLow);
    image.reset(kLpSelectHigh);
    if (record.lpfilter_val == kNotUsed)
        return 0;
    _sValNode node;
    int result = foldStep(qorinTraceScope, 0, GetLPFFilterNode(boardno, channelno, &node));
    if (node.ID < 0 || node.ID > 3)
        return foldStep(qorinTraceScope, result, ERROR_AI_LPFILTER_VAL_NOT_VALID);
    // The element number's two bits are crossed over onto the pins: ID 1 sets only bit 5, ID 2
    // only bit 4, and ID 3 both.
    image.set(kLpSelectHigh, (node.ID & 1) != 0);
    image.set(kLpSelectLow, (node.ID & 2) != 0);
    return result;
}

int ChannelUpdateAI_73xx::updateEffectiveDelayCompensation(int channelno, tagBOARD_AI_CHANNEL_PROP& record)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    IIRFilterSetup setup;
    // Any code other than 0, a warning included, leaves the delay already in the record unchanged.
    if (const int determined = determineIIRSetup(channelno, kIIRLowPass, setup); determined != 0) {
        logStep(qorinTraceScope, determined);
        return determined;
    }
    // A bypassed or invalid low-pass stores the marker, not a delay of 0.
    uint32_t delay = kNotUsedDelay;
    if (setup.valid && !setup.bypass) {
        // Every active low-pass starts from 1000 ns, and Bessel and Butterworth add their own
        // delay for order and cut-off. A computed 2500.7 ns is thus stored as 3500, while any
        // other filter type stays at 1000.
        double ns = 1000.0;
        if (setup.type == kIIRBessel)
            ns += besselFilterDelayNs(setup.order, setup.freq.f_low);
        else if (setup.type == kIIRButterworth)
            ns += butterworthFilterDelayNs(setup.order, setup.freq.f_low);
        delay = static_cast<uint32_t>(toDelayNs(ns));
    }
    record.iirfilter_delay = delay;
    return 0;
}

} // namespace paramupdateai
