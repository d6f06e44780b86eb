/*
 * Programs the analog inputs of the 7324 boards. updateChannel sets the channel's range bit in a
 * BAR register, records its routing in the control word and writes the digital filters. The
 * routing reaches the hardware only in finalizeUpdate, which ORs the words of all channels into
 * one expander image, so it has to follow the channel updates. The 16- and 32-channel classes
 * differ in how channels map to routing bits, which input type clears them, and in their select
 * codes. The CAN updater stores its termination bit in the same words.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdateai_7324_dv.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>

namespace paramupdateai {

using i2c_transfer::logResultCode;

namespace dv7324 {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kRangeRegister = 0xF4;
constexpr int kExpanderAddress = 0x44;
constexpr uint32_t kExpanderChannelWord = 0x10000;
constexpr uint32_t kRoutingBits = 0xFFFF;
constexpr uint32_t kSelectBits = 0xE0000;
constexpr uint32_t kLedField = 0xC00000;
// Equals the ID LED image of state 2, (3 - 2) << 22.
constexpr uint32_t kLedStateOn = 0x400000;

constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kSingleEnded = 3;
constexpr uint32_t kDifferential = 4;

constexpr int kLowPass = 0;
constexpr int kHighPass = 1;

// The ARef modes "RefPos" .. "SE_SHORT_ODD_REF_POS_EVEN".
constexpr int32_t kRefPos = 11;
constexpr int32_t kRefNeg = 12;
constexpr int32_t kRefCmr = 13;
constexpr int32_t kShortEvenRefPosOdd = 14;
constexpr int32_t kShortOddRefPosEven = 15;

// Places a 3-bit code in bits 17-19: code 5 becomes 0xA0000, and the largest, 7, fills kSelectBits
// with 0xE0000.
constexpr uint32_t selectCode(uint32_t code)
{
    return code << 17;
}

IIRRegisterLayout iirLayout(int kind)
{
    if (kind != kLowPass && kind != kHighPass)
        return {};
    // Low-pass and high-pass differ only in the first address, 0x2F0 or 0x2F4. The other addresses
    // are the same for both.
    return {kind == kLowPass ? 0x2F0U : 0x2F4U, {0x200, 0x210, 0x220, 0x230}, 0x240};
}

// The markers for off and not used, and zero, do not count as a frequency.
bool isFrequency(float value)
{
    return value != board_plugins::kOffFloat && value != board_plugins::kNotUsedFloat && value != 0.0F;
}

} // namespace dv7324

using namespace dv7324;
using board_plugins::boardOf;
using board_plugins::recordOf;

uint32_t ChannelUpdateAI_7324_dV_Common::inputType(int channel)
{
    // at() throws for a channel outside the record. A negative number becomes a huge index in the
    // cast and throws too.
    return recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).InputType;
}

int ChannelUpdateAI_7324_dV_Common::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_7324_dV_Common::updateSpecialOffset(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).SpecialOffset = 0.0F;
    return 0;
}

// Runs all three steps even if one fails and merges their codes. The expander is not written here.
int ChannelUpdateAI_7324_dV_Common::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const int range = updateRange(channel);
    logResultCode(qorinTraceScope, range);
    const int routing = updateInputType(channel);
    logResultCode(qorinTraceScope, routing);
    const int filters = updateDigitalFilters(channel);
    logResultCode(qorinTraceScope, filters);
    return combineResult(combineResult(combineResult(0, range), routing), filters);
}

int ChannelUpdateAI_7324_dV_Common::postUpdateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    return 0;
}

// All channels share one range register with a bit each, so the word is read, changed and written
// back. Channel 5 owns bit 0x20.
int ChannelUpdateAI_7324_dV_Common::updateRange(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    QorinBoard& board = boardOf(m_boardno);
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    const auto backends = board.getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    const auto ranges = cal != nullptr ? getHWRangePair(m_boardno, channel, *cal) : std::pair<_sValNode, _sValNode> {};
    // The record takes the range nodes before the register is accessed, so they stay there even if
    // the read fails.
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;

    uint32_t word = 0;
    // Writing without a valid read would change the ranges of the other channels, so the method
    // stops here.
    if (board.registerRead(kBar1, kRangeRegister, &word) != 0) {
        logResultCode(qorinTraceScope, ERR_GET_VALUE);
        return ERR_GET_VALUE;
    }
    int result = 0;
    const uint32_t bit = 1U << (static_cast<uint32_t>(channel) % 32);
    // ID 0 clears the bit and ID 1 sets it. Any other ID leaves it as read, and the word is still
    // written back while the error is returned.
    if (ranges.first.ID == 0)
        word &= ~bit;
    else if (ranges.first.ID == 1)
        word |= bit;
    else
        result = ERROR_AI_RANGE_NOT_VALID;
    if (!BoardRegisterWrite(m_boardno, kBar1, kRangeRegister, word)) {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        result = combineResult(result, ERR_INTERNAL_ERROR);
    }
    return result;
}

void ChannelUpdateAI_7324_dV_Common::setRouting(int channel, uint32_t bits)
{
    uint32_t& word = recordOf(m_boardno).m_ai_control_words.at(static_cast<size_t>(channel));
    // Bits 16-23 survive, among them the CAN termination bit 20 and the select code in channel 0's
    // word.
    word = (word & ~kRoutingBits) | (bits & kRoutingBits);
}

int ChannelUpdateAI_7324_dV_Common::checkShortAndCalSourceMixed()
{
    // One select code serves the whole board, so Short and CalSource cannot both be in use.
    return anyChannelUsesShort() && anyChannelUsesCalSource() ? ERROR_AI_INPUTTYPE_NOT_VALID : 0;
}

namespace {

bool anyChannelHas(int board, uint32_t type)
{
    const QorinDeviceRecord& record = recordOf(board);
    // The count is limited to the array size, so the loop stays within the record.
    const int count = std::min<int>(record.m_channel_counts.ai, static_cast<int>(record.m_ai_channels.size()));
    for (int channel = 0; channel < count; ++channel)
        if (record.m_ai_channels[static_cast<size_t>(channel)].InputType == type)
            return true;
    return false;
}

} // namespace

bool ChannelUpdateAI_7324_dV_Common::anyChannelUsesShort()
{
    return anyChannelHas(m_boardno, kShort);
}

bool ChannelUpdateAI_7324_dV_Common::anyChannelUsesCalSource()
{
    return anyChannelHas(m_boardno, kCalSource);
}

// Builds the image from the stored words and writes it in one go. A channel whose word was not
// updated contributes its earlier routing.
int ChannelUpdateAI_7324_dV_Common::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(4, "void");
    QorinDeviceRecord& record = recordOf(m_boardno);
    const int count = std::min<int>(record.m_channel_counts.ai, static_cast<int>(record.m_ai_control_words.size()));
    uint32_t image = 0;
    for (int channel = 0; channel < count; ++channel)
        image |= record.m_ai_control_words[static_cast<size_t>(channel)];
    // The select code is derived afresh on each pass. Codes OR-ed from earlier passes would mix: 1
    // and 2 would read as 3.
    image &= ~kSelectBits;
    // Short takes precedence. Without a Short channel the code follows the ARef mode, even if no
    // channel uses CalSource.
    image |= (anyChannelUsesShort() ? getShortSelectBits() : getCalSourceSelectBits()) & kSelectBits;
    // Channel 0's word keeps the select code only: OR-ing the whole image in would keep stale
    // routing and add up select codes over the passes.
    record.m_ai_control_words[0] = (record.m_ai_control_words[0] & ~kSelectBits) | (image & kSelectBits);
    // The write replaces all outputs, so the LED bits must be given too. They are set to state 2
    // whatever was shown before.
    image = (image & ~kLedField) | kLedStateOn;
    const int written = Set_TCA6424_Data(m_boardno, kExpanderAddress, kExpanderChannelWord, image);
    logResultCode(qorinTraceScope, written);
    return combineResult(0, written);
}

// True when either of the channel's two high-pass settings holds a frequency.
bool ChannelUpdateAI_7324_dV_Common::determineCoupling(int channel)
{
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    return isFrequency(record.hpfilter_val) || isFrequency(record.hpiirfilter_val);
}

int ChannelUpdateAI_7324_dV_Common::clearPendingUpdates()
{
    // The next filter update then starts from a fresh register list instead of the values
    // remembered for the channel.
    m_iirRegisterCache.clear();
    return 0;
}

int ChannelUpdateAI_7324_dV_Common::updateDigitalFilters(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const int lowPass = updateDigitalFilter(channel, kLowPass);
    const int highPass = updateDigitalFilter(channel, kHighPass);
    return combineResult(lowPass, highPass);
}

int ChannelUpdateAI_7324_dV_Common::updateDigitalFilter(int channel, int iir_filter_type)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int iir_filter_type = {},", channel, iir_filter_type);
    IIRFilterSetup setup;
    const int determined = determineFilterSetup(channel, iir_filter_type, setup);
    logResultCode(qorinTraceScope, determined);
    // Runs even if the setup could not be determined. A setup that is not valid then programs the
    // bypass.
    const int programmed = updateAiQorinIIR(channel, setup, iir_filter_type);
    logResultCode(qorinTraceScope, programmed);
    return combineResult(combineResult(0, determined), programmed);
}

int ChannelUpdateAI_7324_dV_Common::determineFilterSetup(int channel, int iir_filter_type, IIRFilterSetup& setup)
{
    // Picks the low-pass or high-pass fields of the record. For another kind the setup is left as
    // it came and 0 is returned.
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    IIRFilterSetting setting {};
    if (iir_filter_type == kLowPass)
        setting = {record.iirfilter_val, static_cast<int>(record.iirfilter_order), static_cast<int>(record.iirfilter_type)};
    else if (iir_filter_type == kHighPass)
        setting = {record.hpiirfilter_val, static_cast<int>(record.hpiirfilter_order),
                   static_cast<int>(record.hpiirfilter_type)};
    else
        return 0;
    return determineIIRLowPassSetup(m_boardno, setting, setup);
}

int ChannelUpdateAI_7324_dV_Common::updateAiQorinIIR(int channel, const IIRFilterSetup& setup, int iir_filter_type)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, int iir_filter_type = {},", channel, iir_filter_type);
    // Must come before the cache access: for channel -1 the cast plus one wraps to size 0, and the
    // index would lie outside.
    if (channel < 0 || channel >= boardOf(m_boardno).getAiChannelCount())
        return ERR_INVALID_CHANNEL_NO;
    const IIRRegisterLayout layout = iirLayout(iir_filter_type);
    IIRRegisterList list = loadIIRRegisterCache(channel, iir_filter_type);
    // The high-pass too is designed with the low-pass characteristic, as the hardware expects.
    const int programmed = setup.bypass || !setup.valid
                               ? UpdateIIRFilter_Bypass(m_boardno, channel, kIIRFormatDecimating, layout, &list)
                               : UpdateIIRFilter(m_boardno, channel, kIIRFormatDecimating, kIIRLowPass, setup, layout,
                                                 &list);
    logResultCode(qorinTraceScope, programmed);
    // Stored after a failed call as well, so the cache holds the list as that call left it.
    storeIIRRegisterCache(channel, iir_filter_type, list);
    return combineResult(0, programmed);
}

IIRRegisterList ChannelUpdateAI_7324_dV_Common::loadIIRRegisterCache(int channel, int iir_filter_type)
{
    // The cache grows on demand: the first use of channel 5 resizes it to 6 entries.
    if (m_iirRegisterCache.size() <= static_cast<size_t>(channel))
        m_iirRegisterCache.resize(static_cast<size_t>(channel) + 1);
    return m_iirRegisterCache[static_cast<size_t>(channel)][iir_filter_type];
}

void ChannelUpdateAI_7324_dV_Common::storeIIRRegisterCache(int channel, int iir_filter_type,
                                                           const IIRRegisterList& list)
{
    if (m_iirRegisterCache.size() <= static_cast<size_t>(channel))
        m_iirRegisterCache.resize(static_cast<size_t>(channel) + 1);
    m_iirRegisterCache[static_cast<size_t>(channel)][iir_filter_type] = list;
}

// Turns the input type into the channel's routing. Short and CalSource set the given bit, and the
// board's normal input type clears it.
int ChannelUpdateAI_7324_dV_Common::routeChannel(int channel, uint32_t routingBit, uint32_t clearingType, int result)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const uint32_t type = inputType(channel);
    if (type == kShort || type == kCalSource) {
        setRouting(channel, routingBit);
    } else if (type == clearingType) {
        setRouting(channel, 0);
    } else {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        // An unsupported type keeps the former routing, and this code replaces the result passed
        // in.
        result = ERR_INTERNAL_ERROR;
    }
    return result;
}

int ChannelUpdateAI_7324_dV_16chn::updateInputType(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const int result = checkShortAndCalSourceMixed();
    logResultCode(qorinTraceScope, result);
    // Channel 5 uses bit 0x20. setRouting keeps bits 0-15 only, which matches channels 0-15.
    return routeChannel(channel, 1U << (static_cast<uint32_t>(channel) % 32), kDifferential, result);
}

uint32_t ChannelUpdateAI_7324_dV_16chn::getCalSourceSelectBits()
{
    // Only the low 16 bits of the mode choose the code. Modes not listed give code 0.
    switch (recordOf(m_boardno).m_aref_channel.mode & 0xFFFF) {
    case kRefPos:
        return selectCode(5);
    case kRefNeg:
        return selectCode(6);
    case kRefCmr:
        return selectCode(7);
    case kShortEvenRefPosOdd:
        return selectCode(1);
    case kShortOddRefPosEven:
        return selectCode(2);
    default:
        return 0;
    }
}

uint32_t ChannelUpdateAI_7324_dV_16chn::getShortSelectBits()
{
    // Code 4 gives 0x80000, a value no ARef mode above produces.
    return selectCode(4);
}

int ChannelUpdateAI_7324_dV_32chn::updateInputType(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    int result = checkShortAndCalSourceMixed();
    logResultCode(qorinTraceScope, result);
    // Channels form even/odd pairs: 6 has partner 7, and 7 has partner 6.
    const int partner = channel % 2 == 0 ? channel + 1 : channel - 1;
    // Both channels of a pair share a routing bit, so their input types must match. A partner
    // beyond the record is not checked. The mismatch is reported, but the routing is still set
    // below.
    if (static_cast<size_t>(partner) < recordOf(m_boardno).m_ai_channels.size() && inputType(partner) != inputType(channel)) {
        logResultCode(qorinTraceScope, ERROR_AI_INPUTTYPE_NOT_VALID);
        result = combineResult(result, ERROR_AI_INPUTTYPE_NOT_VALID);
    }
    // Channels 6 and 7 both give 6 >> 1 = 7 >> 1 = 3, bit 0x08. As the words are OR-ed, one of
    // them is enough to set it.
    return routeChannel(channel, 1U << ((static_cast<uint32_t>(channel) >> 1) % 32), kSingleEnded, result);
}

uint32_t ChannelUpdateAI_7324_dV_32chn::getCalSourceSelectBits()
{
    // RefPos uses code 3 here, 0x60000, not 5 as with 16 channels. RefNeg and RefCmr have no code
    // of their own and fall to 0.
    switch (recordOf(m_boardno).m_aref_channel.mode & 0xFFFF) {
    case kRefPos:
        return selectCode(3);
    case kShortEvenRefPosOdd:
        return selectCode(1);
    case kShortOddRefPosEven:
        return selectCode(2);
    default:
        return 0;
    }
}

uint32_t ChannelUpdateAI_7324_dV_32chn::getShortSelectBits()
{
    // Short needs no select bit on this variant, so its code equals the default of the ARef modes.
    return 0;
}

} // namespace paramupdateai
