/*
 * Builds, for both 8652 multi-input variants, the parts of a channel update: a 24-bit expander
 * word travels by pointer from step to step, and each step clears its own bits before setting
 * them. Settings come from the device record, which also keeps the word last recorded for each
 * channel. The range step has to run before the input step, which reads the range node it stores.
 * The excitation step sends the word composed so far and then loads the DACs, so it belongs after
 * the steps whose bits it should carry. Problems are mostly folded into a result code while the
 * remaining steps still run.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/paramupdateai_8652_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/hw_linearization.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_words.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/three_wire_line_drop.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/configurable_sleep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace paramupdateai {

using board_plugins::boardOf;
using board_plugins::recordOf;
using front_end_73xx::foldStep;
using front_end_73xx::logStep;
using namespace multi8652;

namespace {


const IIRRegisterLayout& iirLayout()
{
    static const IIRRegisterLayout layout {752, {512, 528, 544, 560}, 576};
    return layout;
}

// The bound has to come first: converting a float outside the int64_t range is undefined, and
// 9.2e18 lies just below 2^63. A NaN fails that comparison too, so it is never converted and
// counts as used.
bool isNotUsed(float value)
{
    return std::fabs(value) < 9.2e18F && static_cast<int64_t>(value) == SYMBOL_PARAM_NOT_USED;
}

// The range bits of the kind-1 range index; none for an index outside the table.
std::optional<uint32_t> rangeBits(int32_t index)
{
    // Neighbouring indices may share bits: 3 and 4 both give 0x0410, bits 10 and 4. Every entry
    // stays inside kRangeBits, which the caller clears beforehand.
    static constexpr std::array<uint32_t, 14> kBits {0x2000, 0x2000, 0x4000, 0x0410, 0x0410, 0x2410, 0x2410,
                                                     0x4410, 0x4410, 0x6410, 0x6410, 0x6410, 0x6410, 0x6410};
    if (index < 0 || index >= static_cast<int32_t>(kBits.size()))
        return std::nullopt;
    return kBits[static_cast<size_t>(index)];
}

} // namespace

ChannelUpdateAI_8652_MULTI_common::ChannelUpdateAI_8652_MULTI_common(
    int boardno, DualDacExcitationHandler::CurrentToVoltage excitationVoltageLimit,
    DualDacExcitationHandler::VoltageToCurrent excitationCurrentLimit)
    : m_boardno(boardno), m_excitation(std::move(excitationVoltageLimit), std::move(excitationCurrentLimit))
{
}

// at() checks the index, so a channel outside the record throws std::out_of_range; a negative one
// becomes a huge size_t and throws too. Methods that must answer with a code check the channel
// first.
tagBOARD_AI_CHANNEL_PROP& ChannelUpdateAI_8652_MULTI_common::channelRecord(int channel)
{
    return recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
}

int ChannelUpdateAI_8652_MULTI_common::checkBoardAndChannel(int channel) const
{
    if (m_boardno < 0 || m_boardno > 128)
        return ERR_BOARD_NOT_FOUND;
    return channel < 0 || channel > 31 ? ERR_AI_CHANNEL_NOT_VALID : 0;
}

float ChannelUpdateAI_8652_MULTI_common::monitorGain(int channel)
{
    const uint32_t mode = channelRecord(channel).Mode;
    if (mode == kModeExcCurrentMonitor)
        return GetSpecialGainExcCurMon(m_boardno, channel);
    if (mode == kModeExcVoltMonitor)
        return GetSpecialGainExcVoltMon(m_boardno, channel);
    return 1.0F;
}

uint32_t& ChannelUpdateAI_8652_MULTI_common::lastControlWord(int channel)
{
    return recordOf(m_boardno).m_ai_control_words.at(static_cast<size_t>(channel));
}

bool ChannelUpdateAI_8652_MULTI_common::anyChannelWithInputType(uint32_t code)
{
    const QorinDeviceRecord& record = recordOf(m_boardno);
    const int count = std::min<int>(record.m_channel_counts.ai, static_cast<int>(record.m_ai_channels.size()));
    for (int channel = 0; channel < count; ++channel)
        if (record.m_ai_channels[static_cast<size_t>(channel)].InputType == code)
            return true;
    return false;
}

int ChannelUpdateAI_8652_MULTI_common::internalSourceConflict()
{
    QORIN_TRACE_SCOPE(4, "void");
    // Counts kinds of source, not channels: three shorted channels give 1 and pass, while one
    // shorted channel and one on CalSource give 2 and answer with the error.
    const int sources = int {anyChannelWithInputType(kInputShort)} + int {anyChannelWithInputType(kInputCalSource)} +
                        int {anyChannelWithInputType(kInputExtRef)};
    if (sources < 2)
        return 0;
    logStep(qorinTraceScope, ERR_INTERNAL_ERROR);
    return ERR_INTERNAL_ERROR;
}

int ChannelUpdateAI_8652_MULTI_common::SetPortExpander(int channelno, uint32_t i2c_val)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, uint32 i2c_val = 0x{:X},", channelno, i2c_val);
    // The sign is tested before the cast, as -1 would otherwise turn into a large unsigned channel
    // number. A zero word means there is no I2C segment for the channel, and nothing is sent.
    const uint32_t channelWord = channelno >= 0 ? I2C_ChannelBit(static_cast<uint32_t>(channelno)) : 0;
    if (channelWord == 0)
        return ERR_INVALID_CHANNEL_NO;
    const int written = Set_TCA6424_Data(m_boardno, kExpanderAddress, channelWord, i2c_val);
    logStep(qorinTraceScope, written);
    return written;
}

int ChannelUpdateAI_8652_MULTI_common::GetLPFPortExpanderVal(int channelno, int* i2cval)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    *i2cval &= ~static_cast<int>(kLowPassBits);
    if (isNotUsed(record.lpfilter_val)) {
        *i2cval |= static_cast<int>(kLowPassWide);
        return 0;
    }
    const bool automatic = record.lpfilter_val == board_plugins::kAutoFloat;
    if (automatic) {
        tagBOARD_AI_CHANNEL_PROP scratch;
        // Auto asks for 5.8 times the first sample rate, so a rate of 10000 gives 58000. The value
        // travels in a scratch record, not in the channel's own.
        scratch.lpfilter_val = 29.0F * recordOf(m_boardno).m_sample_rates[0].rate.load() / 5.0F;
        SetChannelPropAiLPFilterVal(m_boardno, channelno, scratch); // what it stores is looked up below
    }
    _sValNode entry;
    int result = foldStep(qorinTraceScope, 0, GetLPFFilterNode(m_boardno, channelno, &entry));
    if (entry.ID == 0) {
        *i2cval |= static_cast<int>(kLowPassWide);
    } else if (entry.ID == 1) {
        *i2cval |= static_cast<int>(kLowPassNarrow);
    } else if (entry.ID != 2) {
        *i2cval |= static_cast<int>(kLowPassWide);
        result = foldStep(qorinTraceScope, result, ERROR_AI_LPFILTER_VAL_NOT_VALID);
    }
    // Keeps Auto stored whatever the setter left in the record, so the next update derives the
    // value again from the sample rate then in force.
    if (automatic)
        record.lpfilter_val = board_plugins::kAutoFloat;
    return result;
}

int ChannelUpdateAI_8652_MULTI_common::GetRangePortExpanderVal(int channelno, int* i2cval)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    *i2cval &= ~static_cast<int>(kRangeBits);
    const auto backends = boardOf(m_boardno).getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    // Without a calibration access both nodes stay default-constructed, yet they are still stored,
    // so no range of an earlier update lingers. The input step reads HWRangeNode0 and relies on
    // this step having run.
    const auto ranges = cal != nullptr ? getHWRangePair(m_boardno, channelno, *cal) : std::pair<_sValNode, _sValNode> {};
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;
    const auto bits = rangeBits(ranges.first.ID);
    *i2cval |= static_cast<int>(bits.value_or(kRangeLowest));
    if (cal == nullptr)
        return foldStep(qorinTraceScope, 0, ERR_INTERNAL_ERROR);
    return bits ? 0 : foldStep(qorinTraceScope, 0, ERROR_AI_RANGE_NOT_VALID);
}

int ChannelUpdateAI_8652_MULTI_common::GetModeInputPortExpanderVal(int channelno, int* i2cval)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    *i2cval &= ~static_cast<int>(kModeInputBits);
    int result = 0;
    if (isSpecialAiMode(record.Mode))
        *i2cval |= static_cast<int>(kDifferentialInput);
    else
        result = foldStep(qorinTraceScope, 0, inputTypeBits(channelno, i2cval));
    // The test covers every channel, since one channel's word serves the whole board: on the
    // custom-A board channel 6 takes the routing bit even if only channel 2 uses CalSource.
    if (channelno == internalSourceRoutingChannel() &&
        (anyChannelWithInputType(kInputShort) || anyChannelWithInputType(kInputCalSource) ||
         anyChannelWithInputType(kInputExtRef)))
        result = foldStep(qorinTraceScope, result, updateInternalSourceRouting(channelno, i2cval));
    return result;
}

// True means the type is handled here, even with a warning in result; false leaves i2cval and
// result untouched, so the variant can go on with its own types.
bool ChannelUpdateAI_8652_MULTI_common::commonInputTypeBits(int channelno, int* i2cval, int& result)
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    switch (record.InputType) {
    case kInputShort:
        // A missing range value (NaN) compares false: nothing set.
        if (record.HWRangeNode0.fVal <= 10.0F)
            *i2cval |= 0x8860;
        return true;
    case kInputCalSource:
    case kInputExtRef:
        return true;
    case kInputSingleEnded:
        // Single-ended input is kept only without excitation. With 5 V stored, for instance, the
        // word gets the differential 0x8800 instead of 0x8000 and the caller gets a warning.
        if (isNotUsed(record.Excitation) || record.Excitation == 0.0F) {
            *i2cval |= 0x8000;
        } else {
            *i2cval |= static_cast<int>(kDifferentialInput);
            result = WARNING_AI_INPUTTYPE_NOT_VALID;
        }
        return true;
    default:
        return false;
    }
}

// Sends an intermediate word to the expander, lets it settle and then loads the DACs. The final
// word only goes back through i2cval and is the caller's to write, so a bit 12 that was held on is
// not released until the DAC writes are over.
int ChannelUpdateAI_8652_MULTI_common::setExcitation(int channelno, int* i2cval, const ExcitationForm& form)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int i2cval = 0x{:X},", channelno, *i2cval);
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channelno);
    uint32_t word = static_cast<uint32_t>(*i2cval) & ~form.clearedBits;
    if (form.voltageModeOutputOn && record.Mode == kModeVoltage)
        word |= kExcitationOn;
    const Scalar stored {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)};
    // Unused excitation and 0 A end here, with no I2C traffic and the output bit as the mode left
    // it. 0 V goes on, because its DAC words still have to be written.
    if (isNotUsed(record.Excitation) || (record.Excitation == 0.0F && stored.kind() == kAmpereKind)) {
        *i2cval = static_cast<int>(word);
        return 0;
    }
    ExcVals voltage;
    ExcVals current;
    uint32_t voltageTag = 0;
    uint32_t currentTag = 0;
    int result = foldStep(qorinTraceScope, 0,
                          m_excitation.GetExcitationDACValues(m_boardno, channelno, &voltage, &current, &voltageTag,
                                                              &currentTag));
    // With currentTag 0 a word below 18724 is raised to it with a warning: 18000 becomes 18724.
    // With currentTag 1 the low word is kept and bit 12 stays set in the final word.
    if (currentTag == 0 && current.dac <= kExcitationCurrentFloor - 1) {
        current.dac = kExcitationCurrentFloor;
        result = foldStep(qorinTraceScope, result, WARNING_AI_EXCITATION_ADJUSTED);
    }
    if (!(record.Excitation == 0.0F && stored.kind() == kVoltKind))
        word |= kExcitationOn;
    if (voltage.value.kind() == kVoltKind && voltage.value < Scalar {27.0F, kVoltKind})
        word |= form.below27VBit;
    // A form that keeps the written word sends it as composed and records it. The other form sends
    // it with bit 12 on and leaves the record alone, so the caller still compares against the
    // earlier word.
    const uint32_t written = form.keepsWrittenWord ? word : word | kExcitationRangeHold;
    if (form.keepsWrittenWord)
        lastControlWord(channelno) = word;
    result = foldStep(qorinTraceScope, result, SetPortExpander(channelno, written));
    configurableSleep(form.settleMs);
    word = (word & ~kExcitationRangeHold) | (currentTag == 1 ? kExcitationRangeHold : 0);
    *i2cval = static_cast<int>(word);
    // A positive result leaves the DACs untouched. i2cval has been set by then, so the caller can
    // still write a complete word.
    if (result > 0)
        return result;
    return foldStep(qorinTraceScope, result, writeExcitationDacs(channelno, voltage.dac, current.dac, form.dacGapMs));
}

int ChannelUpdateAI_8652_MULTI_common::writeExcitationDacs(int channelno, uint32_t voltageWord, uint32_t currentWord,
                                                           uint32_t gapMs)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, uint32 voltageWord = {}, uint32 currentWord = {},", channelno,
                      voltageWord, currentWord);
    const uint32_t channelWord = channelno >= 0 ? I2C_ChannelBit(static_cast<uint32_t>(channelno)) : 0;
    if (channelWord == 0)
        return ERR_INVALID_CHANNEL_NO;
    int result = foldStep(qorinTraceScope, 0, I2C_SetChnClkSource(m_boardno, channelWord));
    result = foldStep(qorinTraceScope, result,
                      I2C_SetAD5667R(m_boardno, kExcitationDacAddress, 0, static_cast<int>(voltageWord), 0, true));
    configurableSleep(gapMs);
    // The voltage word so far sits only in DAC A's input register; this write updates both
    // outputs, so voltage and current change together. The two writes therefore cannot simply be
    // swapped.
    return foldStep(qorinTraceScope, result,
                    I2C_SetAD5667R(m_boardno, kExcitationDacAddress, 1, static_cast<int>(currentWord), 2, true));
}

int ChannelUpdateAI_8652_MULTI_common::holdExcitationRange(int channelno, bool& stop)
{
    uint32_t& last = lastControlWord(channelno);
    stop = false;
    // A bit that is already set needs no write. Otherwise the recorded word goes out again with
    // just bit 12 added.
    if ((last & kExcitationRangeHold) != 0)
        return 0;
    last |= kExcitationRangeHold;
    const int written = SetPortExpander(channelno, last);
    stop = written > 0;
    return written;
}

int ChannelUpdateAI_8652_MULTI_common::updateFiltersAndLinearization(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    IIRFilterSetup setup;
    int result = foldStep(qorinTraceScope, 0, getIIRSetup(channelno, setup));
    result = foldStep(qorinTraceScope, result, updateAiQorinIIR(channelno, setup));
    return foldStep(qorinTraceScope, result, updateLinearizationTable(channelno));
}

int ChannelUpdateAI_8652_MULTI_common::getIIRSetup(int channel, IIRFilterSetup& setup)
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    setup = IIRFilterSetup {};
    return determineIIRLowPassSetup(m_boardno,
                                    {record.iirfilter_val, static_cast<int>(record.iirfilter_order),
                                     static_cast<int>(record.iirfilter_type)},
                                    setup);
}

int ChannelUpdateAI_8652_MULTI_common::updateAiQorinIIR(int chn_no, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(4, " int chn_no = {},", chn_no);
    // The record may hold entries past the board's inputs, so the real channel count is tested
    // here before any filter register is touched.
    if (chn_no < 0 || chn_no >= recordOf(m_boardno).m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    const int result =
        UpdateChannelIIR(m_boardno, chn_no, kIIRFormatDecimating, kIIRLowPass, setup, iirLayout(), m_iirRegisterCache);
    logStep(qorinTraceScope, result);
    return result;
}

int ChannelUpdateAI_8652_MULTI_common::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    IIRFilterSetup setup;
    const int result = getIIRSetup(channel, setup);
    return combineResult(result, updateAiQorinIIR(channel, setup));
}

int ChannelUpdateAI_8652_MULTI_common::updateLinearizationTable(int channel)
{
    QorinBoard& board = boardOf(m_boardno);
    QorinLinearization::TableBaseLinearization::DefaultUpdater slots;
    const pugi::xml_document* properties = board.getPropertyDoc();
    return QorinLinearization::TableBaseLinearization::writeChannelTable(
        slots, board.getChannelLinearization(channel),
        properties != nullptr ? properties->document_element() : pugi::xml_node(), channelRecord(channel), m_boardno,
        channel);
}

bool ChannelUpdateAI_8652_MULTI_common::determineCoupling(int channel)
{
    const float value = channelRecord(channel).hpfilter_val;
    return value != board_plugins::kOffFloat && !isNotUsed(value) && value != 0.0F;
}

int ChannelUpdateAI_8652_MULTI_common::updateSpecialOffset(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(channel); invalid != 0)
        return invalid;
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // Cleared first so that the offset of an earlier mode cannot survive. The monitor modes win
    // over the input type: such a channel gets no line-drop offset even with the second three-wire
    // type.
    record.SpecialOffset = 0.0F;
    if (record.Mode == kModeExcCurrentMonitor)
        record.SpecialOffset = GetSpecialOffsetExcCurMon(m_boardno, channel);
    else if (record.Mode == kModeExcVoltMonitor)
        record.SpecialOffset = GetSpecialOffsetExcVoltMon(m_boardno, channel);
    else if (record.InputType == kInputThreeWireType2)
        record.SpecialOffset = getThreeWireLineVoltageDrop(m_boardno, channel);
    return 0;
}

int ChannelUpdateAI_8652_MULTI_common::postUpdateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    return 0;
}

int ChannelUpdateAI_8652_MULTI_common::clearPendingUpdates()
{
    m_iirRegisterCache.clear();
    return 0;
}

} // namespace paramupdateai
