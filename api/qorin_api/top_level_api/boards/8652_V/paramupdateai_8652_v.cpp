#include "qorin_api/top_level_api/boards/8652_V/paramupdateai_8652_v.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/spi_engine.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/result_merge.h"

#include <array>
#include <utility>

namespace paramupdateai {

using board_plugins::checkBoardAndChannel;
using board_plugins::recordOf;
using front_end_73xx::logStep;

namespace {

constexpr uint32_t kAdcModeBits = 0xC0;
constexpr int32_t kRangeCount = 8;
// Bits 3-4 by low-pass list entry; alternative 0 is also the word of an unused filter.
constexpr std::array<uint32_t, 4> kLowPassBits {0x18, 0x10, 0x08, 0x00};

const IIRRegisterLayout& iirLayout()
{
    static const IIRRegisterLayout layout {752, {524, 540, 556, 572}, 588};
    return layout;
}

// Bits 3-4 from the analog low-pass list entry, the result folded onto the range's; "Auto"
// asks the setter for 29/5 of the sample rate and stays "Auto". Named as the trace scope so
// that its lines carry the update's entry text.
int lowPassBits(uni::log::TraceScopeBase& qorinTraceScope, int board, int channel, uint32_t& word, int rangeResult)
{
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(board).m_ai_channels.at(static_cast<size_t>(channel));
    if (record.lpfilter_val == board_plugins::kNotUsedFloat) {
        word |= kLowPassBits[0];
        return rangeResult;
    }
    const bool automatic = record.lpfilter_val == board_plugins::kAutoFloat;
    if (automatic) {
        tagBOARD_AI_CHANNEL_PROP request;
        request.lpfilter_val = 29.0F * recordOf(board).m_sample_rates[0].rate.load() / 5.0F;
        SetChannelPropAiLPFilterVal(board, channel, request); // what it stored is looked up below
    }
    _sValNode entry;
    int lookup = GetLPFFilterNode(board, channel, &entry);
    logStep(qorinTraceScope, lookup);
    if (entry.ID >= 0 && entry.ID < static_cast<int32_t>(kLowPassBits.size()))
        word |= kLowPassBits[static_cast<size_t>(entry.ID)];
    else
        lookup = ERROR_AI_LPFILTER_VAL_NOT_VALID;
    if (automatic)
        record.lpfilter_val = board_plugins::kAutoFloat;
    const int result = combineResult(rangeResult, lookup);
    if (result > 0)
        logStep(qorinTraceScope, result);
    return result;
}

} // namespace

tagBOARD_AI_CHANNEL_PROP& ChannelUpdateAI_8652_V::channelRecord(int channel)
{
    return recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
}

int ChannelUpdateAI_8652_V::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    channelRecord(channel).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_8652_V::updateSpecialOffset(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    channelRecord(channel).SpecialOffset = 0.0F;
    return 0;
}

bool ChannelUpdateAI_8652_V::determineCoupling(int channel)
{
    return board_plugins::highPassCouplesAc(channelRecord(channel).hpfilter_val);
}

int ChannelUpdateAI_8652_V::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    QorinDeviceRecord& device = recordOf(m_boardno);
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    const auto backends = board_plugins::boardOf(m_boardno).getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    uint32_t& last = device.m_ai_control_words.at(static_cast<size_t>(channel));

    device.m_ai_update.at(static_cast<size_t>(channel)).PostUpdateNeeded = 0;
    uint32_t word = last & kAdcModeBits;

    const auto ranges = cal != nullptr ? getHWRangePair(m_boardno, channel, *cal) : std::pair<_sValNode, _sValNode> {};
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;
    int rangeResult = 0;
    if (ranges.first.ID >= 0 && ranges.first.ID < kRangeCount) {
        word |= static_cast<uint32_t>(ranges.first.ID);
    } else {
        rangeResult = ERROR_AI_RANGE_NOT_VALID;
        logStep(qorinTraceScope, rangeResult);
    }

    int result = lowPassBits(qorinTraceScope, m_boardno, channel, word, rangeResult);

    const int shifted = ShiftReg_Write(m_boardno, channel, static_cast<int>(word), true);
    if (shifted > 0) {
        logStep(qorinTraceScope, shifted);
        result = shifted;
    }

    IIRFilterSetup setup;
    result = combineResult(result, getIIRSetup(channel, setup));
    result = combineResult(result, updateAiQorinIIR(channel, setup));
    last = word;
    return result;
}

int ChannelUpdateAI_8652_V::postUpdateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    return 0;
}

int ChannelUpdateAI_8652_V::getIIRSetup(int channel, IIRFilterSetup& setup)
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    setup = IIRFilterSetup {};
    return determineIIRLowPassSetup(m_boardno,
                                    {record.iirfilter_val, static_cast<int>(record.iirfilter_order),
                                     static_cast<int>(record.iirfilter_type)},
                                    setup);
}

int ChannelUpdateAI_8652_V::updateAiQorinIIR(int chn_no, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(3, " int chn_no = {},", chn_no);
    if (chn_no < 0 || chn_no >= recordOf(m_boardno).m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    const int result =
        UpdateChannelIIR(m_boardno, chn_no, kIIRFormatDecimating, kIIRLowPass, setup, iirLayout(), m_iirRegisterCache);
    logStep(qorinTraceScope, result);
    return combineResult(0, result);
}

int ChannelUpdateAI_8652_V::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    IIRFilterSetup setup;
    const int determined = getIIRSetup(channel, setup);
    return combineResult(combineResult(0, determined), updateAiQorinIIR(channel, setup));
}

int ChannelUpdateAI_8652_V::clearPendingUpdates()
{
    m_iirRegisterCache.clear();
    return 0;
}

} // namespace paramupdateai
