/*
 * Configures the analog front end of 51XX input channels by composing a control image from the
 * channel record and sending it to an I2C port expander, and programs the digital IIR low-pass
 * alongside. An update has two phases: updateChannel writes the full image and stores it in the
 * device record, and after a wait postUpdateChannel clears the release bits in that stored image
 * and writes it again. Channel 0 also carries board-wide bits that depend on the input types of
 * all channels, and finalizeUpdate runs both phases for it. Most steps merge their result codes
 * and continue, so one error does not stop the rest.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/channel_words.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

#include <array>
#include <cmath>

namespace paramupdateai {

using i2c_transfer::logResultCode;

namespace lv51xx {

constexpr int kExpander = 0x44;
constexpr int kLastBoard = 128;
constexpr int kLastChannel = 31;
constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kSingleEnded = 3;
constexpr uint32_t kIepeMode = 4;
constexpr uint32_t kIepeDirection = 0x300000; // bits 20 and 21 float
constexpr uint32_t kRangeMask = 0x0C71C0;
// Bits 18 and 19 are also range bits: each entry of kRangeCodes sets exactly one of them.
// Releasing clears that bit but keeps the range bits 6 to 8 and 12 to 14.
constexpr uint32_t kReleaseMask = 0xFF33FFFC; // bits 0, 1, 18, 19, 22, 23
constexpr uint32_t kBoardShortOrCalSource = 1U << 22;
constexpr uint32_t kBoardOtherInputs = 1U << 23;
// These are the same bits as kIepeDirection, so in IEPE mode they are set in the data word while
// their pins float.
constexpr uint32_t kAlwaysOn = (1U << 20) | (1U << 21);
constexpr uint32_t kPostUpdateWaitMs = 10;
constexpr int32_t kMilliampere = 0x21003;

// The range bits by the ID of the channel's kind-1 hardware range.
constexpr std::array<uint32_t, 14> kRangeCodes = {0x084000, 0x082000, 0x081000, 0x081100, 0x081080,
                                                  0x044000, 0x042000, 0x042100, 0x041100, 0x041080,
                                                  0x040080, 0x040040, 0x0400C0, 0x0430C0};

const IIRRegisterLayout& iirLayout()
{
    static const IIRRegisterLayout layout {0x2F0, {0x200, 0x210, 0x220, 0x230}, 0x240};
    return layout;
}

// A marker compared as the integer the float truncates to.
int64_t truncated(float value)
{
    // NaN and infinity have no integer value and converting them is undefined, so they count as 0.
    return std::isfinite(value) ? static_cast<int64_t>(value) : 0;
}

IIRFilterSetting lowPassSetting(const tagBOARD_AI_CHANNEL_PROP& record)
{
    return {record.iirfilter_val, static_cast<int>(record.iirfilter_order), static_cast<int>(record.iirfilter_type)};
}

// Picks the analog cutoff from the digital one so that it lies at least three times higher for
// digital cutoffs up to 100000: 3000 gives 10000, 5000 gives 30000, and 100000 gives 300000. Above
// that, or with the digital filter bypassed, the widest setting is used.
float autoLowPassCutoff(const IIRFilterSetup& setup)
{
    if (setup.bypass)
        return 1000000.0F;
    const double c = setup.freq.f_low;
    if (c > 100000.0)
        return 1000000.0F;
    if (c > 30000.0)
        return 300000.0F;
    if (c > 10000.0)
        return 100000.0F;
    if (c > 3000.0)
        return 30000.0F;
    return 10000.0F;
}

// The comparisons are strict, so a value on a limit falls into the lower step: 1000000 sets bit
// 15, 300000 sets nothing, 100000 sets bit 9, 30000 sets bit 10 and 10000 sets both.
uint32_t lowPassBits(float f)
{
    if (f > 300000.0F)
        return 1U << 15;
    if (f > 100000.0F)
        return 0;
    if (f > 30000.0F)
        return 1U << 9;
    if (f > 10000.0F)
        return 1U << 10;
    return (1U << 9) | (1U << 10); // also NaN: no entry found
}

} // namespace lv51xx

using namespace lv51xx;
using board_plugins::boardOf;
using board_plugins::recordOf;

namespace {

tagBOARD_AI_CHANNEL_PROP& channelRecord(int board, int channel)
{
    // The cast turns a negative channel into a huge index, which at() rejects with an exception.
    return recordOf(board).m_ai_channels.at(static_cast<size_t>(channel));
}

// Both limits are inclusive and fixed, independent of the channel count of the device. 0 means the
// target is accepted.
int refusedSpecialTarget(int board, int channel)
{
    if (board > kLastBoard)
        return ERR_BOARD_NOT_FOUND;
    if (channel > kLastChannel)
        return ERR_AI_CHANNEL_NOT_VALID;
    return 0;
}

} // namespace

// Resets the stored gain to the neutral 1.0; no register is touched.
int ChannelUpdateAI_51xx_xxx::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int refused = refusedSpecialTarget(m_boardno, channel); refused != 0)
        return refused;
    channelRecord(m_boardno, channel).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_51xx_xxx::updateSpecialOffset(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int refused = refusedSpecialTarget(m_boardno, channel); refused != 0)
        return refused;
    channelRecord(m_boardno, channel).SpecialOffset = 0.0F;
    return 0;
}

// Looks at input types only, so a channel that is not in use counts too. The smaller of channel
// count and array size bounds the loop.
bool ChannelUpdateAI_51xx_xxx::anyChannelHas(uint32_t inputType) const
{
    const QorinDeviceRecord& record = recordOf(m_boardno);
    const int count = std::min<int>(record.m_channel_counts.ai, static_cast<int>(record.m_ai_channels.size()));
    for (int channel = 0; channel < count; ++channel)
        if (record.m_ai_channels[static_cast<size_t>(channel)].InputType == inputType)
            return true;
    return false;
}

int ChannelUpdateAI_51xx_xxx::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    QorinBoard& board = boardOf(m_boardno);
    QorinDeviceRecord& device = recordOf(m_boardno);
    tagBOARD_AI_CHANNEL_PROP& record = device.m_ai_channels.at(static_cast<size_t>(channel));
    uint32_t image = 0;
    int result = 0;
    // Logs a step's code and merges it into the result without leaving the method, so later steps
    // still run after an error.
    const auto fold = [&](int step) {
        logResultCode(qorinTraceScope, step);
        result = combineResult(result, step);
    };

    const auto backends = board.getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    // Without calibration access both range nodes are default-constructed, and the check below
    // decides from that ID.
    const auto ranges = cal != nullptr ? getHWRangePair(m_boardno, channel, *cal) : std::pair<_sValNode, _sValNode> {};
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;
    image &= ~kRangeMask;
    if (ranges.first.ID >= 0 && ranges.first.ID < static_cast<int32_t>(kRangeCodes.size())) {
        image |= kRangeCodes[static_cast<size_t>(ranges.first.ID)];
    } else {
        // An ID outside the table still gets a defined range, the first one, but the error is
        // reported.
        image |= kRangeCodes[0];
        fold(ERROR_AI_RANGE_NOT_VALID);
    }

    // Only these three input types set a bit. Another type leaves bits 0 and 1 clear and is logged
    // without affecting the result.
    if (record.InputType == kShort || record.InputType == kCalSource)
        image |= 1U;
    else if (record.InputType == kSingleEnded)
        image |= 2U;
    else
        QORIN_LOG_DEBUG("Unknwon InputType");

    IIRFilterSetup setup;
    // This has to come first: the automatic analog cutoff and the IIR programming below both work
    // from this setup.
    fold(determineIIRLowPassSetup(m_boardno, lowPassSetting(record), setup));
    fold(updateAnalogLowPass(channel, setup, image));
    result = foldIIRResult(result, UpdateAiQorinIIR(channel, setup));
    result = combineResult(result, updateAnalogHighPass(channel, image));
    result = combineResult(result, updateExcitation(channel, image));
    image |= kAlwaysOn;
    // Both input types would need the same board-wide bit 22, so they cannot be combined on one
    // board. The error is recorded, yet the update goes on.
    if (anyChannelHas(kShort) && anyChannelHas(kCalSource))
        fold(ERR_INTERNAL_ERROR);

    if (channel == 0) {
        // Channel 0 is first written with bits 22 and 23 both clear. After the pause exactly one
        // of them is added to the image, so the two are never switched over in a single write.
        fold(Set_TCA6424_Data(m_boardno, kExpander, I2C_ChannelBit(0), image));
        configurableSleep(10);
        image |= anyChannelHas(kShort) || anyChannelHas(kCalSource) ? kBoardShortOrCalSource : kBoardOtherInputs;
    }
    result = combineResult(result, updateShunt(channel));

    auto word = static_cast<int32_t>(image);
    result = combineResult(result, setActiveLowEnableBits(m_boardno, channel, 1, 1, word));
    image = static_cast<uint32_t>(word);
    const uint32_t channelWord = I2C_ChannelBit(static_cast<uint32_t>(channel));
    // A channel without an I2C select bit ends here, before the expander write, and the merged
    // result gives way to this code. The stored image and the post-update state stay as they were.
    if (channelWord == 0)
        return ERR_INVALID_CHANNEL_NO;
    fold(Set_TCA6424_Data(m_boardno, kExpander, channelWord, image));
    // Data goes out before direction, so a pin that becomes an output already has its new level.
    // Only the low 16 bits of the mode decide about IEPE.
    fold(Set_TCA6424_Direction(m_boardno, kExpander, channelWord, (record.Mode & 0xFFFF) == kIepeMode ? kIepeDirection : 0));

    // postUpdateChannel starts from this copy instead of composing the image again, so it must
    // match what was just sent.
    device.m_ai_control_words.at(static_cast<size_t>(channel)) = image;
    AiUpdateState& state = device.m_ai_update.at(static_cast<size_t>(channel));
    state.PostUpdateNeeded = 1;
    state.postUpdateWait = kPostUpdateWaitMs;
    return result;
}

int ChannelUpdateAI_51xx_xxx::updateAnalogLowPass(int channel, const IIRFilterSetup& setup, uint32_t& image)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    tagBOARD_AI_CHANNEL_PROP& record = channelRecord(m_boardno, channel);
    const int64_t code = truncated(record.lpfilter_val);
    // A filter that is off, not used or without a valid IIR setup gets bit 15, the same bit as the
    // widest cutoff.
    if (code == SYMBOL_PARAM_NOT_USED || code == SYMBOL_OFF || !setup.valid) {
        image |= 1U << 15;
        return 0;
    }
    const bool automatic = record.lpfilter_val == board_plugins::kAutoFloat;
    if (automatic) {
        tagBOARD_AI_CHANNEL_PROP scratch;
        scratch.lpfilter_val = autoLowPassCutoff(setup);
        SetChannelPropAiLPFilterVal(m_boardno, channel, scratch); // what it stores is looked up below
    }
    _sValNode entry;
    const int found = GetLPFFilterNode(m_boardno, channel, &entry);
    // The bits are set before the lookup result is judged, so a failed lookup still leaves a
    // defined filter setting.
    image |= lowPassBits(entry.fVal);
    // Puts the marker back so that the channel stays automatic and the next update chooses again
    // from the IIR setup of that time.
    if (automatic)
        record.lpfilter_val = board_plugins::kAutoFloat;
    return found;
}

int ChannelUpdateAI_51xx_xxx::updateAnalogHighPass(int channel, uint32_t& image)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    if (truncated(channelRecord(m_boardno, channel).hpfilter_val) == SYMBOL_PARAM_NOT_USED)
        return 0;
    _sValNode entry;
    int result = GetHPFFilterNode(m_boardno, channel, &entry);
    logResultCode(qorinTraceScope, result);
    // ID 1 switches the filter bit on and ID 0 leaves it off; any other ID is an error and also
    // leaves it off.
    if (entry.ID == 1) {
        image |= 1U << 11;
    } else if (entry.ID != 0) {
        logResultCode(qorinTraceScope, ERROR_AI_HPFILTER_VAL_NOT_VALID);
        result = combineResult(result, ERROR_AI_HPFILTER_VAL_NOT_VALID);
    }
    return result;
}

void ChannelUpdateAI_51xx_xxx::setExcitationCurrentBits(int channel, uint32_t& image)
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(m_boardno, channel);
    const Scalar current = Scalar {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)}.convertTo(kMilliampere);
    if (!current.isValid()) {
        QORIN_LOG_DEBUG("Excitation Unit not convert able to mA?");
        return;
    }
    // The two bits add up: bit 3 stands for 4 mA, bit 2 for 8 mA, and both give 12 mA. The
    // comparison is exact, so any other current leaves both bits clear and is only logged.
    if (current.value == 4.0F)
        image |= 1U << 3;
    else if (current.value == 8.0F)
        image |= 1U << 2;
    else if (current.value == 12.0F)
        image |= (1U << 2) | (1U << 3);
    else
        QORIN_LOG_DEBUG("Unsupported Exitation:  float fExcitationCur = {:f},", current.value);
}

// Clears both current bits first, so a shorted input or an unused excitation ends with no current.
// The result is 0 even for an unsupported current.
int ChannelUpdateAI_51xx_xxx::updateExcitation(int channel, uint32_t& image)
{
    image &= ~((1U << 2) | (1U << 3));
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(m_boardno, channel);
    if (record.InputType != kShort && record.Excitation != board_plugins::kNotUsedFloat)
        setExcitationCurrentBits(channel, image);
    return 0;
}

int ChannelUpdateAI_51xx_xxx::foldIIRResult(int result, int iir)
{
    return combineResult(result, iir);
}

// Second phase of an update; it relies on the image that updateChannel stored for this channel.
int ChannelUpdateAI_51xx_xxx::postUpdateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    QorinDeviceRecord& device = recordOf(m_boardno);
    auto image = static_cast<int32_t>(device.m_ai_control_words.at(static_cast<size_t>(channel)) & kReleaseMask);
    int result = setActiveLowEnableBits(m_boardno, channel, 1, 0, image);
    // With a calibration source anywhere on the board, channel 0 gets both board-wide bits back
    // after the release mask removed them; otherwise both stay clear.
    if (channel == 0 && anyChannelHas(kCalSource))
        image = static_cast<int32_t>(static_cast<uint32_t>(image) | kBoardShortOrCalSource | kBoardOtherInputs);
    device.m_ai_control_words[static_cast<size_t>(channel)] = static_cast<uint32_t>(image);
    const uint32_t channelWord = I2C_ChannelBit(static_cast<uint32_t>(channel));
    if (channelWord == 0)
        return ERR_INVALID_CHANNEL_NO;
    const int written = Set_TCA6424_Data(m_boardno, kExpander, channelWord, static_cast<uint32_t>(image));
    logResultCode(qorinTraceScope, written);
    return combineResult(result, written);
}

int ChannelUpdateAI_51xx_xxx::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(4, "void");
    const int updated = updateChannel(0);
    logResultCode(qorinTraceScope, updated);
    int released = 0;
    // A completed updateChannel has just stored 10 here, so the release normally follows after
    // that pause. With a wait of 0 it would be skipped.
    const uint32_t wait = recordOf(m_boardno).m_ai_update[0].postUpdateWait;
    if (wait > 0) {
        configurableSleep(wait);
        released = postUpdateChannel(0);
        logResultCode(qorinTraceScope, released);
    }
    return combineResult(updated, released);
}

int ChannelUpdateAI_51xx_xxx::clearPendingUpdates()
{
    // An empty cache means the next IIR update cannot rely on register values remembered from
    // earlier ones.
    m_iirRegisterCache.clear();
    return 0;
}

bool ChannelUpdateAI_51xx_xxx::determineCoupling(int channel)
{
    const float value = channelRecord(m_boardno, channel).hpfilter_val;
    // Coupling is reported only for a real high-pass value; the off marker, the not-used marker
    // and 0 all give false.
    return value != board_plugins::kOffFloat && value != board_plugins::kNotUsedFloat && value != 0.0F;
}

int ChannelUpdateAI_51xx_xxx::UpdateAiQorinIIR(int channel, const IIRFilterSetup& setup)
{
    QORIN_TRACE_SCOPE(4, " int chn_no = {},", channel);
    // The bound is the board's actual channel count, and a bad channel is refused before any
    // filter register is touched.
    if (channel < 0 || channel >= boardOf(m_boardno).getAiChannelCount())
        return ERR_INVALID_CHANNEL_NO;
    const int result = UpdateChannelIIR(m_boardno, channel, kIIRFormatDecimating, kIIRLowPass, setup, iirLayout(),
                                        m_iirRegisterCache);
    logResultCode(qorinTraceScope, result);
    return result;
}

// Updates only the IIR filter and leaves the expander image alone. Programming runs even if
// determining the setup failed, and both codes are merged.
int ChannelUpdateAI_51xx_xxx::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    IIRFilterSetup setup;
    const int determined = determineIIRLowPassSetup(m_boardno, lowPassSetting(channelRecord(m_boardno, channel)), setup);
    logResultCode(qorinTraceScope, determined);
    const int programmed = UpdateAiQorinIIR(channel, setup);
    logResultCode(qorinTraceScope, programmed);
    return combineResult(determined, programmed);
}

} // namespace paramupdateai
