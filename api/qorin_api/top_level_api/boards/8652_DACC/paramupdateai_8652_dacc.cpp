/*
 * Programs an accelerometer channel by collecting range, filter, input-type and excitation bits in
 * one 32-bit word, whose low 16 bits go to the channel's PCA9535 port expander. The limit monitor,
 * the excitation DAC and the threshold trigger are set on the way, and the port is written last.
 * When the upper bits change, writeControlWord puts out an intermediate switch pattern and
 * requests a post-update; postUpdateChannel then writes the final pattern from the word saved in
 * the device record. Errors are folded, so most steps run even after an earlier one failed.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/paramupdateai_8652_dacc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/limit_monitor.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/spi_engine.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace paramupdateai {

using board_plugins::checkBoardAndChannel;
using board_plugins::recordOf;
using front_end_73xx::foldStep;

namespace {

constexpr uint32_t kBoardSegment = 0x4000000;
// Bit 16 lies above the 16-bit port and is never sent; it tells writeControlWord which switch
// group the range belongs to.
constexpr uint32_t kRangeGroupBit = 0x10000;
constexpr uint32_t kHighPassOn = 0x0001;
constexpr uint32_t kInputTypeBits = 0x000C;
constexpr uint32_t kRangeFieldBits = 0x00C0;
constexpr uint32_t kExcitationOff = 0x0010;
constexpr uint32_t kExcitationLowRange = 0x0020;
constexpr uint32_t kSwitchLowGroup = 0x1000;
constexpr uint32_t kSwitchHighGroup = 0x2000;
// Both groups together, the final state for modes other than 0 and 2; a range change first puts
// out just one of them.
constexpr uint32_t kSwitchBits = 0x3000;
constexpr uint32_t kPostUpdateWaitMs = 5;
constexpr int kTableEntries = 21;
constexpr int32_t kMilliampere = 0x21003;
constexpr uint32_t kModeIepe = 4;

// Indexed by the ID of the hardware range. The first three entries carry bit 16 and so belong to
// the high switch group. Bits 2 and 3 are clear in all of them, which lets the input type be added
// with a plain OR.
constexpr std::array<uint32_t, 9> kRangeWords {0x100C2, 0x100C0, 0x101C2, 0x00082, 0x00080,
                                               0x00182, 0x00180, 0x00282, 0x00280};
constexpr std::array<uint32_t, 4> kLowPassBits {0x0000, 0x4000, 0x8000, 0xC000};
// Indexed by filter ID. Entry 0 leaves the high-pass off; the others set bit 0 and choose among
// four settings with bits 10 and 11.
constexpr std::array<uint32_t, 5> kHighPassBits {0x0000, 0x0001, 0x0401, 0x0801, 0x0C01};

bool truncatesToNotUsed(float value)
{
    // The magnitude test comes first because converting a float outside the 64-bit range is
    // undefined; NaN fails it too and so counts as a used value.
    return std::fabs(value) < 9.2e18F && static_cast<int64_t>(value) == SYMBOL_PARAM_NOT_USED;
}

// The current in mA of the channel's excitation; none when it is unused or no current.
std::optional<float> excitationMilliamperes(const tagBOARD_AI_CHANNEL_PROP& record)
{
    if (truncatesToNotUsed(record.Excitation))
        return std::nullopt;
    // A unit that cannot be converted to a current, such as a voltage, gives an invalid scalar and
    // is then treated as no excitation current.
    const Scalar current = Scalar {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)}.convertTo(kMilliampere);
    if (!current.isValid())
        return std::nullopt;
    return current.value;
}

bool rangeBoundaryInside(double lower, double upper, double boundary)
{
    // Strict on both sides: a boundary of 4 lies inside the pair 2 and 5, but not inside 4 and 5,
    // where it coincides with an entry.
    return lower < boundary && boundary < upper;
}

} // namespace

// An index outside the table sets the error but still returns the first word, so that
// updateChannel can go on and write a complete control word.
uint32_t ChannelUpdateAI_8652_dACC::rangeWord(int32_t index, int& result)
{
    if (index < 0 || index >= static_cast<int32_t>(kRangeWords.size())) {
        result = ERROR_AI_RANGE_NOT_VALID;
        return kRangeWords[0];
    }
    result = 0;
    return kRangeWords[static_cast<size_t>(index)];
}

int ChannelUpdateAI_8652_dACC::updateSpecialGain(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_8652_dACC::updateSpecialOffset(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).SpecialOffset = 0.0F;
    return 0;
}

bool ChannelUpdateAI_8652_dACC::determineCoupling(int channel)
{
    return board_plugins::highPassCouplesAc(recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).hpfilter_val);
}

int ChannelUpdateAI_8652_dACC::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    QorinBoard& board = board_plugins::boardOf(m_boardno);
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    const auto backends = board.getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    // Without backends or a calibration access, both nodes keep their default values and the
    // update continues with them.
    const auto ranges = cal != nullptr ? getHWRangePair(m_boardno, channel, *cal) : std::pair<_sValNode, _sValNode> {};
    // Stored before the limit monitor is set, because that step reads the range from the record.
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;

    int result = foldStep(qorinTraceScope, 0, updateADCLimitMonitor(channel));
    int range = 0;
    uint32_t word = rangeWord(ranges.first.ID, range);
    result = foldStep(qorinTraceScope, result, range);
    result = foldStep(qorinTraceScope, result, updateFilters(channel, word));

    switch (record.InputType) {
    case 0: // Short
        // With range ID 0 the word 0x100C2 becomes 0x10002; the input-type bits stay clear.
        word &= ~kRangeFieldBits;
        break;
    case 1: // CalSource
        // Of the two range field bits only bit 6 remains, so 0x100C2 becomes 0x10042.
        word = (word & ~kRangeFieldBits) | 0x0040;
        break;
    case 3: // SE
        word |= 0x0008;
        break;
    case 4: // DIFF
        word |= kInputTypeBits;
        break;
    default:
        // An unknown input type is reported, yet the channel is switched like "DIFF" so that the
        // word remains usable.
        word |= kInputTypeBits;
        result = foldStep(qorinTraceScope, result, ERROR_AI_INPUTTYPE_NOT_VALID);
        break;
    }
    result = foldStep(qorinTraceScope, result, updateExcitation(channel, word));
    result = foldStep(qorinTraceScope, result, SetThresholdTrigger(m_boardno, channel));
    // Comes last because the steps above still add bits to the word; the DAC therefore has its
    // code before the port switches.
    return foldStep(qorinTraceScope, result, writeControlWord(channel, word));
}

// Bits are only added, never removed, so the incoming word must have its filter bits clear, as the
// range words do. An unused filter value adds nothing.
int ChannelUpdateAI_8652_dACC::updateFilters(int channel, uint32_t& word)
{
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    int result = 0;
    if (!truncatesToNotUsed(record.lpfilter_val)) {
        const bool automatic = record.lpfilter_val == board_plugins::kAutoFloat;
        if (automatic) {
            tagBOARD_AI_CHANNEL_PROP scratch;
            // The automatic corner is 5.8 times the sample rate of the first entry: 100 kHz gives
            // 580 kHz.
            scratch.lpfilter_val = 29.0F * recordOf(m_boardno).m_sample_rates[0].rate.load() / 5.0F;
            SetChannelPropAiLPFilterVal(m_boardno, channel, scratch); // what it stores is looked up below
        }
        _sValNode entry;
        result = foldStep(qorinTraceScope, result, GetLPFFilterNode(m_boardno, channel, &entry));
        // An ID outside the table leaves bits 14 and 15 clear, the same pattern as ID 0, and adds
        // an error.
        if (entry.ID >= 0 && entry.ID < static_cast<int32_t>(kLowPassBits.size()))
            word |= kLowPassBits[static_cast<size_t>(entry.ID)];
        else
            result = foldStep(qorinTraceScope, result, ERROR_AI_LPFILTER_VAL_NOT_VALID);
        // The setter and the lookup work with a concrete value; putting the automatic marker back
        // lets the next update follow a changed sample rate.
        if (automatic)
            record.lpfilter_val = board_plugins::kAutoFloat;
    }
    if (!truncatesToNotUsed(record.hpfilter_val)) {
        _sValNode entry;
        result = foldStep(qorinTraceScope, result, GetHPFFilterNode(m_boardno, channel, &entry));
        if (entry.ID >= 0 && entry.ID < static_cast<int32_t>(kHighPassBits.size()))
            word |= kHighPassBits[static_cast<size_t>(entry.ID)];
        else
            result = foldStep(qorinTraceScope, result, ERROR_AI_HPFILTER_VAL_NOT_VALID);
    }
    return result;
}

// Adds the excitation bits to the word and sets the DAC. An unused excitation sets the off bit and
// leaves the DAC alone, zero current sets the off bit and writes 0 to the DAC, and a current
// within the limits gets an interpolated code.
int ChannelUpdateAI_8652_dACC::updateExcitation(int channel, uint32_t& word)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    const std::optional<float> current = excitationMilliamperes(record);
    if (!current) {
        word |= kExcitationOff;
        return 0;
    }
    double highLimit = 0.0;
    double lowLimit = 0.0;
    // The limits come from the board's XML data: ID0 is the top of the high range, ID1 the top of
    // the low one.
    int result = foldStep(qorinTraceScope, 0, getBoardXmlNumber(m_boardno, "CalMethod/AI_ExcCur/Range/ID0", 1, &highLimit));
    result = foldStep(qorinTraceScope, result, getBoardXmlNumber(m_boardno, "CalMethod/AI_ExcCur/Range/ID1", 1, &lowLimit));
    const float milliamperes = *current;
    if (milliamperes == 0.0F) {
        word |= kExcitationOff;
        return foldStep(qorinTraceScope, result, SPI_SetDAC8568(m_boardno, channel, 0));
    }
    // The upper limit itself is still accepted.
    if (milliamperes > static_cast<float>(highLimit))
        return foldStep(qorinTraceScope, result, ERROR_AI_EXCITATION_NOT_VALID);
    // A current exactly at the boundary belongs to the low range; excitationCode draws the line in
    // the same place, so bit and code agree.
    if (milliamperes <= static_cast<float>(lowLimit))
        word |= kExcitationLowRange;
    int lookup = 0;
    const std::optional<uint32_t> code = excitationCode(channel, milliamperes, static_cast<float>(lowLimit), lookup);
    result = foldStep(qorinTraceScope, result, lookup);
    // Without a usable table the DAC keeps its previous code.
    if (!code)
        return result;
    return foldStep(qorinTraceScope, result, SPI_SetDAC8568(m_boardno, channel, static_cast<int>(*code)));
}

// Interpolates the DAC code from two tables with matching IDs: the nominal currents in CalMethod,
// common to the channels, and the channel's calibrated codes in BaseCal. No value means the tables
// could not be used; a clamped code is returned together with a warning.
std::optional<uint32_t> ChannelUpdateAI_8652_dACC::excitationCode(int channel, float milliamperes, float lowRangeLimit,
                                                                  int& result)
{
    result = 0;
    std::vector<double> currents;
    for (int k = 0; k < kTableEntries; ++k) {
        double value = 0.0;
        const int read = getBoardXmlNumber(m_boardno, fmt::format("CalMethod/AI_ExcCur/Table/ID{}", k).c_str(), 1, &value);
        // The first ID that does not exist ends the table, so shorter tables than 21 entries are
        // allowed; any other read error gives up.
        if (read == ERR_TARGET_UNKNOWN)
            break;
        if (read != 0) {
            result = ERR_INTERNAL_ERROR;
            return std::nullopt;
        }
        currents.push_back(value);
    }
    const int count = static_cast<int>(currents.size());
    // A line needs two points, and the pair selection below relies on there being at least two
    // entries.
    if (count < 2) {
        result = ERR_TARGET_UNKNOWN;
        return std::nullopt;
    }
    const double wanted = milliamperes;
    const double boundary = lowRangeLimit;
    // The table falls: the pair around the current, the top pair above it, the bottom pair
    // below it; a pair across the boundary of the two current ranges moves into the range of
    // the current.
    int a = count - 2;
    // A current at or above the first entry is extrapolated from the first two; if no smaller
    // entry is found in the loop, the last two serve in the same way.
    if (wanted >= currents[0]) {
        a = 0;
    } else {
        for (int k = 1; k < count; ++k) {
            // Skips to the first entry strictly below the current, so a current equal to an entry
            // has that entry as the upper end of its pair.
            if (currents[static_cast<size_t>(k)] >= wanted)
                continue;
            a = k - 1;
            // Take currents 20, 10, 5, 2, 1 and a boundary of 4. For 3 the pair 5 and 2 lies
            // across it, so the code is extrapolated from 2 and 1; for 4.5 it is extrapolated from
            // 10 and 5. Where the table has no further entry on that side, the pair across the
            // boundary is kept.
            if (rangeBoundaryInside(currents[static_cast<size_t>(k)], currents[static_cast<size_t>(k - 1)], boundary)) {
                if (wanted <= boundary && k + 1 < count)
                    a = k;
                else if (wanted > boundary && k >= 2)
                    a = k - 2;
            }
            break;
        }
    }
    const int b = a + 1;
    std::array<double, 2> codes {};
    for (const int n : {0, 1}) {
        // Channel 3 with table entry 2 reads BaseCal/AI3/ExcCur/Table/ID2.
        const std::string path = fmt::format("BaseCal/AI{}/ExcCur/Table/ID{}", channel, n == 0 ? a : b);
        const int read = getBoardXmlNumber(m_boardno, path.c_str(), 1, &codes[static_cast<size_t>(n)]);
        if (read == ERR_INTERNAL_ERROR) {
            result = ERR_INTERNAL_ERROR;
            return std::nullopt;
        }
        if (read != 0)
            codes[static_cast<size_t>(n)] = 0.0; // a missing code counts as 0
    }
    const double ta = currents[static_cast<size_t>(a)];
    const double tb = currents[static_cast<size_t>(b)];
    // Two equal currents would make the slope below divide by zero.
    if (tb == ta) {
        result = ERR_INTERNAL_ERROR;
        return std::nullopt;
    }
    // With currents 10 and 5, codes 40000 and 20000 and a wanted 7.5, this is 40000 + (-2.5) *
    // (-20000) / (-5) = 30000. Fractions are cut off, not rounded.
    const double code = std::trunc(codes[0] + (wanted - ta) * (codes[1] - codes[0]) / (tb - ta));
    // The DAC takes 16 bits, so extrapolated codes are clamped to 0 or 65535 with a warning. The
    // negated test also catches NaN, which ends up as 0.
    if (!(code >= 0.0 && code <= 65535.0)) {
        result = WARNING_AI_EXCITATION_ADJUSTED;
        return code > 65535.0 ? 0xFFFFU : 0U;
    }
    return static_cast<uint32_t>(code);
}

// Chooses the voltage window for the positive and the negative input. Later conditions override
// earlier ones, so their order matters: range first, then single-ended input, then high-pass or
// modes 2 and 3, and IEPE last.
int ChannelUpdateAI_8652_dACC::updateADCLimitMonitor(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    int result = 0;
    uint32_t word = 0;
    if (channel >= 0 && channel <= 3)
        word = 0x10000;
    else if (channel >= 4 && channel <= 7)
        word = 0x100000;
    else
        result = ERR_INTERNAL_ERROR;
    // The range node must already have been refreshed by updateChannel; a range of exactly 10
    // still gets the narrow window.
    const bool wide = record.HWRangeNode0.fVal > 10.0F;
    float positiveHigh = wide ? 130.0F : 12.5F;
    float positiveLow = wide ? -40.0F : -12.5F;
    float negativeHigh = positiveHigh;
    float negativeLow = positiveLow;
    // For a single-ended input the negative side is watched within 0.8 of zero instead of
    // following the range.
    if (record.InputType == 3) {
        negativeHigh = 0.8F;
        negativeLow = -0.8F;
    }
    // These cases widen the positive side alone; the negative limits stay as chosen above.
    if (record.hpfilter_val > 0.0F || record.Mode == 2 || record.Mode == 3) {
        positiveHigh = 130.0F;
        positiveLow = -40.0F;
    }
    if (record.Mode == kModeIepe) {
        positiveHigh = 21.0F;
        positiveLow = 2.0F;
        // The limit grows with the excitation current: 4 mA gives 0.03 * 4 + 1 = 1.12, and no
        // current gives 1. It also replaces the single-ended 0.8, while the lower negative limit
        // stays.
        negativeHigh = 0.03F * excitationMilliamperes(record).value_or(0.0F) + 1.0F;
    }
    return foldStep(qorinTraceScope, result,
                    SetLimitMonitor(m_boardno, channel, word, positiveHigh, positiveLow, negativeHigh, negativeLow));
}

// Writes the port in one or two stages. If the upper bits change, one switch group is put out now
// and postUpdateChannel completes the pattern; otherwise the final pattern goes out at once.
int ChannelUpdateAI_8652_dACC::writeControlWord(int channel, uint32_t word)
{
    QorinDeviceRecord& device = recordOf(m_boardno);
    uint32_t& last = device.m_ai_control_words.at(static_cast<size_t>(channel));
    AiUpdateState& state = device.m_ai_update.at(static_cast<size_t>(channel));
    const uint32_t mode = device.m_ai_channels.at(static_cast<size_t>(channel)).Mode;
    uint32_t written = 0;
    // A stored 0 means no word has been written yet. Only bits 16 to 27 are compared, so a changed
    // filter or input type does not trigger the two-stage switch.
    if (last == 0 || ((last ^ word) & 0x0FFF0000) != 0) {
        // Saved without switch bits, since postUpdateChannel builds the final pattern from this
        // word and the mode.
        last = word;
        state.PostUpdateNeeded = 1;
        state.postUpdateWait = kPostUpdateWaitMs;
        // Range ID 0 as "DIFF" is 0x100CE and goes out as 0x20CE; range ID 3 as "DIFF" is 0x0008E
        // and goes out as 0x108E.
        written = word >= kRangeGroupBit ? (word & 0xFFFF) | kSwitchHighGroup : word | kSwitchLowGroup;
    } else {
        // Clearing bit 1 makes modes 0 and 2 both zero; those two leave the switch bits clear, and
        // the other modes set both.
        if ((mode & ~2U) != 0)
            word |= kSwitchBits;
        last = word;
        written = word & 0xFFFF;
    }
    return SetPCA9535OutputPort(m_boardno, channel, kBoardSegment, static_cast<int>(written));
}

// Second stage of a range change, to be run after updateChannel, whose saved word it reads. The
// word in the record is not altered, so repeating the call writes the same pattern again.
int ChannelUpdateAI_8652_dACC::postUpdateChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    const QorinDeviceRecord& device = recordOf(m_boardno);
    uint32_t word = device.m_ai_control_words.at(static_cast<size_t>(channel)) & 0xFFFF;
    // A saved 0x100CE is cut to 0x00CE; mode 1 then writes 0x30CE, while modes 0 and 2 write
    // 0x00CE.
    if ((device.m_ai_channels.at(static_cast<size_t>(channel)).Mode & ~2U) != 0)
        word |= kSwitchBits;
    else
        word &= ~kSwitchBits;
    return foldStep(qorinTraceScope, 0, SetPCA9535OutputPort(m_boardno, channel, kBoardSegment, static_cast<int>(word)));
}

} // namespace paramupdateai
