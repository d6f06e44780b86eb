/*
 * Builds a channel's front-end control word from its settings and sends it to the channel's port
 * expander. updateChannel gathers the bits of filters, excitation, range and input type, programs
 * the DACs and the panel on the way, stores the word in the device record and writes it. On
 * second-generation boards it also requests postUpdateChannel, which starts from that stored word
 * and so depends on updateChannel having run. Failures are mostly collected rather than ending the
 * update, so a word is written even when a setting was invalid.
 */
#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/configurable_sleep.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace paramupdateai {

using board_plugins::checkBoardAndChannel;
using board_plugins::recordOf;
using front_end_73xx::foldStep;

namespace {

constexpr uint32_t kBoardSegment = 0x4000000;
// Each second-generation range code has this bit set. In the first generation it is an ordinary
// part of some range codes (0x2100, 0x3100, 0x1100), so it must not be dropped there.
constexpr uint32_t kSwitchingBit = 0x0100;
// Second-generation range codes 4-7 use these same two bits, which is why that generation gets its
// low-pass code only in the later pass.
constexpr uint32_t kLowPassField = 0xC000;
constexpr uint32_t kQuarterBridgeVoltBit = 0x0008;
constexpr uint32_t kInputTypeOnBit = 0x0004;
constexpr int32_t kVoltKind = 0x10000;
constexpr uint32_t kModeBridge = 5;
constexpr uint32_t kModeExcVoltMonitor = 11;
constexpr uint32_t kPostUpdateWaitMs = 1;
constexpr uint32_t kExcCurReferenceByte = 0xE0;

constexpr std::array<uint32_t, 4> kLowPassBits {0x0000, 0x4000, 0x8000, 0xC000};
constexpr std::array<uint32_t, 4> kFirstHighPassBits {0x0000, 0x0400, 0x0800, 0x0C00};
// The second generation takes bit 9 into the high-pass field, while in the first that bit belongs
// to range codes 6 and 7. The tables of the two generations can't be mixed.
constexpr std::array<uint32_t, 5> kSecondHighPassBits {0x0000, 0x0200, 0x0600, 0x0A00, 0x0E00};
constexpr std::array<uint32_t, 8> kFirstRangeBits {0x2000, 0x0000, 0x2100, 0x1000, 0x3100, 0x1100, 0x3200, 0x1200};
constexpr std::array<uint32_t, 8> kSecondRangeBits {0x2100, 0x0100, 0x3100, 0x1100, 0x7100, 0x5100, 0xB100, 0x9100};

template <size_t N>
bool bitsOf(const std::array<uint32_t, N>& table, int32_t id, uint32_t& bits)
{
    // The ID comes from a node lookup and may lie outside the table, even below 0. bits is then
    // left as it was, so callers set it first.
    if (id < 0 || id >= static_cast<int32_t>(N))
        return false;
    bits = table[static_cast<size_t>(id)];
    return true;
}

} // namespace

int ChannelUpdateAI_8652_dSTG::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    record.SpecialGain = record.Mode == kModeExcVoltMonitor ? 2.0F : 1.0F;
    return 0;
}

int ChannelUpdateAI_8652_dSTG::updateSpecialOffset(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).SpecialOffset = 0.0F;
    return 0;
}

bool ChannelUpdateAI_8652_dSTG::determineCoupling(int channel)
{
    return board_plugins::highPassCouplesAc(recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).hpfilter_val);
}

bool ChannelUpdateAI_8652_dSTG::secondGeneration(int& result)
{
    double version = 0.0;
    result = getBoardXmlNumber(m_boardno, "BoardInfo/BaseVersion", 1, &version);
    // A version of exactly 10.0 is first generation. An unreadable version also answers false, so
    // callers must look at result to tell the two apart.
    return result == 0 && version > 10.0;
}

int ChannelUpdateAI_8652_dSTG::lowPassBits(int channel, uint32_t& bits)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    bits = 0;
    if (record.lpfilter_val == board_plugins::kNotUsedFloat)
        return 0;
    const bool automatic = record.lpfilter_val == board_plugins::kAutoFloat;
    // "Auto" asks for 5.8 times the first sample rate: at 10000 the target is 29 * 10000 / 5 =
    // 58000. The setter works on the channel's stored setting, which the node lookup then reads.
    if (automatic) {
        tagBOARD_AI_CHANNEL_PROP scratch;
        scratch.lpfilter_val = 29.0F * recordOf(m_boardno).m_sample_rates[0].rate.load() / 5.0F;
        SetChannelPropAiLPFilterVal(m_boardno, channel, scratch); // what it stores is looked up below
    }
    _sValNode entry;
    int result = foldStep(qorinTraceScope, 0, GetLPFFilterNode(m_boardno, channel, &entry));
    if (!bitsOf(kLowPassBits, entry.ID, bits))
        result = foldStep(qorinTraceScope, result, ERROR_AI_LPFILTER_VAL_NOT_VALID);
    // The marker is put back so that the next update resolves the filter again from the sample
    // rate then in force, instead of keeping the value found now.
    if (automatic)
        record.lpfilter_val = board_plugins::kAutoFloat;
    return result;
}

int ChannelUpdateAI_8652_dSTG::GetLPFPortExpanderVal(int channel, uint32_t& word)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    // Clears bits 14-15 even when nothing is put in their place, so this has to run before the
    // range code goes into the word.
    word &= ~kLowPassField;
    int version = 0;
    if (secondGeneration(version))
        return foldStep(qorinTraceScope, 0, version);
    // An unreadable version goes on as first generation, with the read's error kept in the result.
    int result = foldStep(qorinTraceScope, 0, version);
    uint32_t bits = 0;
    result = foldStep(qorinTraceScope, result, lowPassBits(channel, bits));
    word |= bits;
    return result;
}

int ChannelUpdateAI_8652_dSTG::updateHighPass(int channel, bool second, uint32_t& word)
{
    // A high-pass that is not used leaves its field 0 and is not looked up.
    if (recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).hpfilter_val == board_plugins::kNotUsedFloat)
        return 0;
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    _sValNode entry;
    int result = foldStep(qorinTraceScope, 0, GetHPFFilterNode(m_boardno, channel, &entry));
    uint32_t bits = 0;
    if (second ? bitsOf(kSecondHighPassBits, entry.ID, bits) : bitsOf(kFirstHighPassBits, entry.ID, bits))
        word |= bits;
    else
        result = foldStep(qorinTraceScope, result, ERROR_AI_HPFILTER_VAL_NOT_VALID);
    return result;
}

// Returns the low byte's input routing. result reports only the expander write made for type 31;
// the bits are returned even if that write fails.
uint32_t ChannelUpdateAI_8652_dSTG::inputTypeBits(int channel, int& result)
{
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    result = 0;
    switch (record.InputType) {
    case 3: // SE
        return 0;
    case 0: // Short
        return kInputTypeOnBit | 0x45;
    case 1: // CalSource
        return kInputTypeOnBit | 0x86;
    case 7:  // BRHALF
    case 9:  // BRQUARTER3W
    case 10: // BRQUARTER4W
        // An AC-coupled bridge runs without the input-type switch.
        return record.hpfilter_val == 0.0F || record.hpfilter_val == board_plugins::kNotUsedFloat ? kInputTypeOnBit | 0x05
                                                                                                   : 0;
    case 31: // EXCCUR
        // Device 1 is also the reference output's routing register, so selecting this input
        // changes the reference output. That output's updater avoids the clash by writing only its
        // level bits while AI0 has this type.
        result = SetPCA9554(m_boardno, 1, kBoardSegment, 1, kExcCurReferenceByte);
        return kInputTypeOnBit | 0x87;
    case 32: // EXCVOLT
        return kInputTypeOnBit | 0xC5;
    default:
        return kInputTypeOnBit;
    }
}

int ChannelUpdateAI_8652_dSTG::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    QorinDeviceRecord& device = recordOf(m_boardno);
    tagBOARD_AI_CHANNEL_PROP& record = device.m_ai_channels.at(static_cast<size_t>(channel));

    // The parts use separate bits and are ORed together. First generation, low-pass ID 1 (0x4000),
    // no high-pass, voltage excitation (0x0030), range ID 3 (0x1000) and a DC-coupled half bridge
    // (0x05) give 0x5035.
    uint32_t word = 0;
    int result = foldStep(qorinTraceScope, 0, GetLPFPortExpanderVal(channel, word));
    int version = 0;
    const bool second = secondGeneration(version);
    result = foldStep(qorinTraceScope, result, version);
    result = foldStep(qorinTraceScope, result, updateHighPass(channel, second, word));
    result = foldStep(qorinTraceScope, result, updateExcitation(channel, word));
    if (record.Mode == kModeBridge && record.InputType == 10 &&
        Scalar {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)}.kind() == kVoltKind)
        word |= kQuarterBridgeVoltBit;
    // A positive panel code replaces whatever was collected so far; 0 or a negative one leaves the
    // result alone.
    if (const int panel = updateConPanel(channel); panel > 0)
        result = panel;

    const auto backends = board_plugins::boardOf(m_boardno).getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    std::pair<_sValNode, _sValNode> ranges {};
    if (cal != nullptr)
        ranges = getHWRangePair(m_boardno, channel, *cal);
    else
        ranges.first.fVal = ranges.second.fVal = std::numeric_limits<float>::quiet_NaN();
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;
    uint32_t rangeBits = 0;
    // A range without a code falls back to the table's first entry and reports the error, so the
    // port still gets a defined range.
    if (!(second ? bitsOf(kSecondRangeBits, ranges.first.ID, rangeBits)
                 : bitsOf(kFirstRangeBits, ranges.first.ID, rangeBits))) {
        rangeBits = second ? kSecondRangeBits[0] : kFirstRangeBits[0];
        result = foldStep(qorinTraceScope, result, ERROR_AI_RANGE_NOT_VALID);
    }
    word |= rangeBits;
    int reference = 0;
    word |= inputTypeBits(channel, reference);
    result = foldStep(qorinTraceScope, result, reference);

    // Stored before the port is written, and kept if that write fails, because postUpdateChannel
    // derives its words from it.
    device.m_ai_control_words.at(static_cast<size_t>(channel)) = word;
    AiUpdateState& state = device.m_ai_update.at(static_cast<size_t>(channel));
    // The first generation is finished after one write; its flag is cleared so that the later pass
    // does not run on a word where bit 8 means range.
    state.PostUpdateNeeded = second ? 1 : 0;
    if (second)
        state.postUpdateWait = kPostUpdateWaitMs;
    return foldStep(qorinTraceScope, result,
                    SetPCA9535OutputPort(m_boardno, channel, kBoardSegment, static_cast<int>(word & 0xFFFF)));
}

// Finishes the second generation's switching in two writes. A stored 0x7135 first goes out as
// 0x7035, still with the range code in bits 14-15; after the wait, low-pass ID 2 replaces those
// bits and 0xB035 is written and stored.
int ChannelUpdateAI_8652_dSTG::postUpdateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    uint32_t& last = recordOf(m_boardno).m_ai_control_words.at(static_cast<size_t>(channel));
    int result = foldStep(qorinTraceScope, 0,
                          SetPCA9535OutputPort(m_boardno, channel, kBoardSegment,
                                               static_cast<int>(last & ~kSwitchingBit & 0xFFFF)));
    // The wait separates the two writes, and it is taken even if the first one failed.
    configurableSleep(kPostUpdateWaitMs);
    uint32_t bits = 0;
    // The low-pass is worked out anew here, since updateChannel put none into the second
    // generation's word.
    result = foldStep(qorinTraceScope, result, lowPassBits(channel, bits));
    last = (last & ~(kSwitchingBit | kLowPassField)) | bits;
    return foldStep(qorinTraceScope, result,
                    SetPCA9535OutputPort(m_boardno, channel, kBoardSegment, static_cast<int>(last & 0xFFFF)));
}

} // namespace paramupdateai
