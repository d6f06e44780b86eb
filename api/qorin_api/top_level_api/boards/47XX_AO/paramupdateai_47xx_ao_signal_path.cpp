// The signal path of a 47XX output channel: the terms and their kinds, the mixing
// coefficients, the running average or RMS and the range adjustment gain.

#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace paramupdateai {
namespace signal_path_47xx_detail {

using namespace qorin_47xx_ao;
using uni::log::intItem;

// Builds the register words that decide what a channel outputs. The selection word says what kind
// of source feeds each term, and the coefficients weight those terms; analog inputs, constants and
// patterns share the same slots, each source using its index within its group. The two methods
// decode the same mode and sources separately, so a new mode must be added to both. The averaging
// step then sets the window and hands back a compensation factor, which the range adjustment
// multiplies into its gain, so it has to run before that one.
enum TermKind : uint32_t { kAnalogInput = 0, kConstant = 1, kPatternGenerator = 2, kDataStream = 3 };
constexpr uint32_t kMultiplyBit = 1u << 6;
constexpr uint32_t kAverageBits = 0xC0000000;
constexpr int64_t kFixedWindow = 15625;
constexpr int64_t kMovingWindow = 1000;
// The special float words that leave "fullscalegain" unset: Off, Auto, PARAM_NOT_USED.
constexpr int64_t kUnsetGains[] = {0x7FFFF200, 0x7FFFF400, 0x7FFFFC00};

// The source/operation selection word being built.
struct SelectionWord {
    uint32_t word = 0;

    // The kind fields reach terms 0-9; the word is masked to 28 bits when written.
    void setKind(uint32_t term, TermKind kind)
    {
        if (term >= 10)
            throw std::out_of_range("source term " + std::to_string(term) + " has no kind field");
        // Each term has a 2-bit field from bit 12 up: a pattern on term 3 is 2 << 18 = 0x80000.
        // The kind is ORed in, so an analog input, being 0, adds no bits and only has its term
        // checked.
        word |= static_cast<uint32_t>(kind) << (12 + 2 * term);
    }
    void setMultiply(bool on) { word = on ? word | kMultiplyBit : word & ~kMultiplyBit; }
    // X the larger, Y the smaller source, each as its index within its group.
    void setOperands(uint32_t a, uint32_t b);
};

// A source as its index within its group (AI, CONST, PATTERN); other values as they are.
uint32_t groupIndex(uint32_t source)
{
    if (source < kFirstConst)
        return source;
    if (source < kFirstPattern)
        return source - kFirstConst;
    if (source < kZero)
        return source - kFirstPattern;
    return source;
}

void SelectionWord::setOperands(uint32_t a, uint32_t b)
{
    // Taking the larger and the smaller makes the result independent of argument order, so a
    // second call for the same pair rebuilds the same bits. Group indexes 5 and 2 give 5 | 2 << 3
    // = 21.
    const uint32_t x = groupIndex(std::max(a, b)) & 7u;
    const uint32_t y = groupIndex(std::min(a, b)) & 7u;
    word = (word & ~0x3Fu) | x | (y << 3);
}

bool isAnalogInput(uint32_t source)
{
    return source < kFirstConst;
}
bool isConstant(uint32_t source)
{
    return source >= kFirstConst && source < kFirstPattern;
}
bool isPattern(uint32_t source)
{
    return source >= kFirstPattern && source < kZero;
}

void mathOutputSelection(SelectionWord& s, uint32_t a, uint32_t b, uint32_t op)
{
    if (op == kMult)
        s.setMultiply(true);
    else if (op == kAdd || op == kSub)
        s.setMultiply(false);
    // In a multiplication an analog input is named by the X/Y operand fields; in a sum or
    // difference it is named by its term's kind field.
    const bool multiply = op == kMult;
    if (isConstant(a))
        s.setKind(a - kFirstConst, kConstant);
    else if (isAnalogInput(a) && multiply)
        s.setOperands(a, b);
    else if (isAnalogInput(a))
        s.setKind(a, kAnalogInput);
    else if (isPattern(a))
        s.setKind(a - kFirstPattern, kPatternGenerator);

    if (isPattern(b))
        s.setKind(b - kFirstPattern, kPatternGenerator);
    else if (isAnalogInput(b) && multiply)
        s.setOperands(a, b);
    else if (isAnalogInput(b))
        s.setKind(b, kAnalogInput);
    else if (b == kZero)
        s.setKind(1, kConstant);
}

// The weight of a source's slot; a source that has no slot (ZERO and above) sets none.
void weigh(AoCoefficients& c, uint32_t source, float weight)
{
    // ZERO and above come back from groupIndex unchanged, so the bound below rejects them and the
    // array is not indexed out of range.
    const uint32_t slot = groupIndex(source);
    if (slot < kFirstConst)
        c[slot] = weight;
}

// A gain that is a number, not one of the special words.
bool isSetGain(float value)
{
    if (!std::isfinite(value))
        return false;
    // Values outside the range of the special words are plain numbers and skip the cast, which
    // would be undefined for very large floats.
    if (value < 0 || value >= 0x1p31F)
        return true;
    // The special words are multiples of 128, the step of a float at this size, so they are held
    // exactly and the integer comparison finds them.
    const auto truncated = static_cast<int64_t>(value);
    return std::find(std::begin(kUnsetGains), std::end(kUnsetGains), truncated) == std::end(kUnsetGains);
}

// 2^ceil(log2 x) / x: the gain the hardware's power-of-two division leaves out.
float powerOfTwoRatio(int64_t count)
{
    // The count must be at least 1, which the window split guarantees. 1000 gives 1024 / 1000 =
    // 1.024, and an exact power of two gives 1.
    const auto x = static_cast<float>(count);
    return std::exp2(std::ceil(std::log2(x))) / x;
}

} // namespace signal_path_47xx_detail

using namespace signal_path_47xx_detail;

int ChannelUpdateAI_47xx_AO::updateSourceOperationSelection(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    const uint32_t a = settings.sourcechannel_a;
    const auto own = static_cast<uint32_t>(channel);
    // The word starts from zero and is written whole, so nothing of the channel's previous mode
    // survives. An unknown mode returns before the write.
    SelectionWord s;
    switch (settings.Mode) {
    case kMonitorOutput: s.setKind(a, kAnalogInput); break;
    case kMathOutput: mathOutputSelection(s, a, settings.sourcechannel_b, settings.MathOperation); break;
    case kConstOutput:
        // A source that is not a constant leaves the word at 0 and is still written.
        if (isConstant(a))
            s.setKind(a - kFirstConst, kConstant);
        break;
    case kFunctionGenerator: s.setKind(own, kPatternGenerator); break;
    case kStreamOutput: s.setKind(own, kDataStream); break;
    case kChannelSum: break; // every term an analog input
    default: return ERR_INTERNAL_ERROR;
    }
    return writeFPGA_CHx_SRC_OP_SEL_Register(board_, channel, s.word);
}

int ChannelUpdateAI_47xx_AO::updateChannelCoefficients(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    const uint32_t a = settings.sourcechannel_a;
    const uint32_t b = settings.sourcechannel_b;
    // Slots that no case below weighs stay at 0, so unused terms add nothing to the sum.
    AoCoefficients c {0, 0, 0, 0, 0, 0, 0, 0, 1.0F};
    bool fixedFormat = true;
    switch (settings.Mode) {
    case kMonitorOutput:
    case kConstOutput: weigh(c, a, 1.0F); break;
    case kFunctionGenerator:
    case kStreamOutput: c.at(static_cast<size_t>(channel)) = 1.0F; break;
    case kMathOutput:
        if (settings.MathOperation == kAdd) {
            // Both operands share one slot, where a second weigh would overwrite the first; x + x
            // therefore needs a single weight of 2.
            if (a == b) {
                weigh(c, a, 2.0F);
            } else {
                weigh(c, a, 1.0F);
                weigh(c, b, 1.0F);
            }
        } else if (settings.MathOperation == kSub) {
            // x - x cancels, so every coefficient, the last one included, ends at 0.
            if (a == b) {
                c[8] = 0.0F;
            } else {
                weigh(c, a, 1.0F);
                weigh(c, b, -1.0F);
            }
        } else if (settings.MathOperation == kMult) {
            // A product carries no term weights: all nine coefficients are 0 and the values go out
            // in the other number format.
            c[8] = 0.0F;
            fixedFormat = false;
        }
        break;
    case kChannelSum: std::copy(settings.Coefficient.begin(), settings.Coefficient.end(), c.begin()); break;
    default: break;
    }
    // The control register goes first, and if that write fails the coefficients are not sent.
    if (const int selected = writeFPGA_CHx_COEFF_CTRL_Register(board_, channel); selected != 0)
        return selected;
    return writeFPGA_CHx_COEFF_VAL_Register(board_, channel, c, fixedFormat);
}

int ChannelUpdateAI_47xx_AO::updateRmsAvg(int channel, float* scale)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    const uint32_t type = settings.OutputValueType;
    // No averaging: the register is cleared and *scale is not touched, so the caller must have set
    // it to a neutral value beforehand.
    if (type == kAct || type == kNotSet)
        return writeFPGA_CHx_CALC_RMS_AVG_Register(board_, channel, 0);
    if (type != kAvg && type != kRms)
        return ERR_INTERNAL_ERROR;
    uint32_t word = type == kAvg ? kAverageBits : 0;

    // Samples at the processing rate; the float window is truncated, not rounded.
    const double samples = static_cast<double>(settings.OutputValueWindow.toBaseUnit().value) * kProcessingRate;
    // Also keeps the conversion to int64_t defined, as NaN, infinities and counts beyond 2^62
    // never reach it.
    if (!std::isfinite(samples) || samples < 1.0 || samples > 0x1p62)
        return ERR_INTERNAL_ERROR; // no count to split; the scale stays
    const auto n = static_cast<int64_t>(samples);
    int64_t outer = 0;
    int64_t inner = 0;
    // The window is split into outer * inner samples with integer division, so a remainder is
    // dropped. For 50000 samples, fixed gives 3 * 15625 = 46875 and moving gives 1000 * 50. The
    // caps fit their fields: 15625 in 14 bits, 1000 in 10.
    if (settings.OutputValueWindowType == kFixed) {
        outer = n <= kFixedWindow ? 1 : n / kFixedWindow;
        inner = n <= kFixedWindow ? n : kFixedWindow;
    } else if (settings.OutputValueWindowType == kMoving) {
        outer = n <= kMovingWindow ? n : kMovingWindow;
        inner = n <= kMovingWindow ? 1 : n / kMovingWindow;
    } else {
        return ERR_INTERNAL_ERROR;
    }
    word |= (static_cast<uint32_t>(outer) & 0x3FFu) << 16 | (static_cast<uint32_t>(inner) & 0x3FFFu);
    // Moving over 50000 samples gives 64 / 50 = 1.28 and 1024 / 1000 = 1.024, so an average is
    // scaled by about 1.311. An RMS takes the square roots, as its division happens before the
    // root.
    const float innerRatio = powerOfTwoRatio(inner);
    const float outerRatio = powerOfTwoRatio(outer);
    *scale = type == kAvg ? innerRatio * outerRatio : std::sqrt(innerRatio) * std::sqrt(outerRatio);
    return writeFPGA_CHx_CALC_RMS_AVG_Register(board_, channel, word);
}

int ChannelUpdateAI_47xx_AO::updateRangeAdj(int channel, float scale)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const float fullScale = channelRecord(channel).fullscalegain;
    float gain = scale;
    // Without a usable stored gain the averaging compensation still applies alone. With a scale of
    // 1.28 and a stored gain of 0.5 the result is 0.64.
    if (isSetGain(fullScale) && fullScale > 0.0001F)
        gain = scale * fullScale;
    uint32_t gainWord = 0;
    const int result = board_init::combined(qorinTraceScope, 0, cal::determineGainRegisterVal(board_, gain, &gainWord));
    // The register is written even when the conversion above reported an error, and both results
    // are folded into the answer.
    return board_init::combined(qorinTraceScope, result,
                                writeFPGARangeAdjustmentRegister(board_, channel, gainWord, 0));
}

} // namespace paramupdateai
