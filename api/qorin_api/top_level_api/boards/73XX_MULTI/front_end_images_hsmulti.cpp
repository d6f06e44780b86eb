// The images of a high-speed multi-input channel's two front-end expanders, as the channel's
// settings ask for them. Bits not named keep what the chip holds.

#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace paramupdateai {
namespace hsmulti_images_detail {

using front_end_73xx::foldStep;

// Values compared with record.Mode. kCharge and kFrequency have no case in the switches below, so
// unless isSpecialAiMode accepts them they end in each default: the input-type field and bit 16
// keep what the chip holds, and fill1MOhmInputResistance answers ERR_INTERNAL_ERROR.
enum Mode : uint32_t {
    kCalibration = 0,
    kVoltage = 1,
    kResistance = 2,
    kRtd = 3,
    kIepe = 4,
    kBridge = 5,
    kCurrent = 6,
    kCharge = 7,
    kPotentiometer = 8,
    kFrequency = 9,
    kExcCurrentMonitor = 10,
    kExcVoltMonitor = 11,
    kCan = 12,
};

// One numbering for all modes, so a type has a meaning only together with the mode: kShort gives
// field code 9 on a Bridge channel, 15 on a Current channel and 0 on a Voltage channel.
enum InputType : uint32_t {
    kShort = 0,
    kCalSource = 1,
    kInput = 2,
    kBrFull = 5,
    kBrFull5W = 6,
    kBrHalf = 7,
    kBrHalf4W = 8,
    kBrQuarter3W = 9,
    kBrQuarter4W = 10,
    kCompletionVoltage = 13,
    kLineVoltageDrop = 14,
    kExtRef = 33,
    kCurrLoop = 34,
    kThreeWire = 35,
    kIepeBias = 38,
    kIepeCurrent = 39,
    kIepeTedsScan = 40,
};

constexpr uint32_t kImpedance1M = 2;

// TCA6424 bits.
constexpr size_t kMonitorCurrent = 0;
constexpr size_t kMonitorVoltage = 1;
constexpr size_t kUsed = 2;
constexpr size_t kIepeCurrentOn = 3;
constexpr uint32_t kInputTypeShift = 8;
constexpr uint32_t kInputTypeField = 0xFu << kInputTypeShift;
constexpr size_t kOneMOhm = 15;
constexpr size_t kBit16 = 16;
constexpr size_t kBit17 = 17;
constexpr size_t kBit18 = 18;
constexpr size_t kAcCoupling = 19;
constexpr uint32_t kCompletionShift = 20;
constexpr uint32_t kCompletionField = 7u << kCompletionShift;
constexpr size_t kLowCurrent = 23;
// IDs 0 to 7, as many as the three bits of kCompletionField can tell apart.
constexpr int kCompletionResistors = 8;
// TCA6408 number 2.
constexpr size_t kExtRefSelect = 4;
constexpr size_t kCalSourceSelect = 5;
constexpr size_t kCanSelect = 6;

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Replaces the bits under the mask and keeps the others. Bits outside the mask are dropped, so a
// value that is too wide cannot spill into a neighbouring field. Example: image 0x800A00 with mask
// 0xF00 and bits 0x800 becomes 0x800800.
void setField(ChannelUpdateAI_73xx::Image24& image, uint32_t mask, uint32_t bits)
{
    image = ChannelUpdateAI_73xx::Image24((image.to_ulong() & ~mask) | (bits & mask));
}

// The input-type field (bits 8-11); none: the field keeps what it holds.
std::optional<uint32_t> inputTypeField(const tagBOARD_AI_CHANNEL_PROP& record)
{
    // Tested ahead of the switch, so a special mode gets a definite 0 and cannot fall into the
    // default, which would leave the old field standing.
    if (isSpecialAiMode(record.Mode))
        return 0;
    const uint32_t type = record.InputType;
    switch (record.Mode) {
    case kCalibration:
    case kVoltage:
    case kCan:
        return 0;
    case kResistance:
    case kRtd:
        return type == kThreeWire ? 1 : 0;
    case kIepe:
        // Only these two IEPE types take code 15; every other one, the TEDS scan included, takes
        // 0.
        return isOneOf(type, {kIepeBias, kIepeCurrent}) ? 15 : 0;
    case kBridge:
        if (type == kShort)
            return 9;
        if (isOneOf(type, {kBrFull, kBrFull5W}))
            return 0;
        if (isOneOf(type, {kBrHalf, kBrHalf4W, kBrQuarter3W, kBrQuarter4W}))
            return 8;
        if (type == kCompletionVoltage)
            return 6;
        if (type == kLineVoltageDrop)
            return 4;
        // A bridge type not listed above leaves bits 8-11 as they were read from the chip.
        return std::nullopt;
    case kCurrent:
        if (isOneOf(type, {kShort, kInput}))
            return 15;
        if (type == kCurrLoop)
            return 6;
        return std::nullopt;
    case kPotentiometer:
        return 8;
    case kExcCurrentMonitor:
    case kExcVoltMonitor:
        return 15;
    default:
        return std::nullopt;
    }
}

// Bit 16; none: the bit keeps what it holds.
std::optional<bool> bit16(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst)
{
    if (isSpecialAiMode(record.Mode))
        return true;
    switch (record.Mode) {
    case kCalibration:
    case kVoltage:
        // For Short and CalSource the bit depends on the channel's place: set on the first
        // channel, cleared on the others.
        if (isOneOf(record.InputType, {kShort, kCalSource}))
            return isFirst;
        // Short and CalSource are already dealt with, so here Input and ExtRef clear the bit and
        // any other type sets it.
        return !isOneOf(record.InputType, {kInput, kExtRef});
    case kResistance:
    case kRtd:
    case kBridge:
    case kPotentiometer:
    case kExcCurrentMonitor:
    case kExcVoltMonitor:
        return true;
    case kIepe:
    case kCan:
        return false;
    case kCurrent:
        return record.InputType == kCurrLoop;
    default:
        return std::nullopt;
    }
}

// The order of the tests matters: an unused channel is cleared whatever its type, and only then
// does the type count. A used channel with kShort has the bit on a Bridge and not in Voltage mode;
// types not named here set it.
bool bit17(const tagBOARD_AI_CHANNEL_PROP& record)
{
    if (record.Used != 1 || isOneOf(record.InputType, {kCalSource, kExtRef}))
        return false;
    if (record.InputType == kShort)
        return record.Mode == kBridge;
    return true;
}

// Set for the bridge types with the extra wires (5W full, 4W half, 4W quarter) and for three-wire
// Resistance or RTD. kBrQuarter3W leaves it clear, and kThreeWire has no effect in other modes.
bool bit18(const tagBOARD_AI_CHANNEL_PROP& record)
{
    if (record.Mode == kBridge)
        return isOneOf(record.InputType, {kBrFull5W, kBrHalf4W, kBrQuarter4W});
    return isOneOf(record.Mode, {kResistance, kRtd}) && record.InputType == kThreeWire;
}

} // namespace hsmulti_images_detail

using namespace hsmulti_images_detail;

// Edits the image in place, each step touching its own bits. A failing step does not stop the
// later ones; its code is combined into the result. record.HWRangeNode0 must be up to date before
// the call, because the 1 MOhm step reads its ID.
int ChannelUpdateAI_HighSpeed_Multi::fillTCA6424(int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                                 bool lowCurrent, bool isFirst, Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", m_boardno, channelno);
    image.set(kMonitorCurrent, record.Mode == kExcCurrentMonitor || (record.Mode == kIepe && record.InputType == kIepeBias));
    image.set(kMonitorVoltage, record.Mode == kExcVoltMonitor || (record.Mode == kIepe && record.InputType == kIepeBias));
    image.set(kUsed, record.Used == 1);
    image.set(kIepeCurrentOn, record.Mode == kIepe && record.InputType != kIepeTedsScan);
    int result = fillRange(static_cast<int>(m_boardno), channelno, record, image);
    // The test asks whether there is a value, not whether it is non-zero: a field of 0 is written,
    // and only nullopt leaves bits 8-11 alone.
    if (const std::optional<uint32_t> field = inputTypeField(record))
        setField(image, kInputTypeField, *field << kInputTypeShift);
    result = combineResult(result, fill1MOhmInputResistance(channelno, record, image));
    // As above, an optional holding false still enters and clears the bit.
    if (const std::optional<bool> bit = bit16(record, isFirst))
        image.set(kBit16, *bit);
    image.set(kBit17, bit17(record));
    image.set(kBit18, bit18(record));
    result = combineResult(result, fillACCoupling(channelno, record, image));
    result = combineResult(result, fillQuarterbridgeCompletion(channelno, record, image));
    image.set(kLowCurrent, lowCurrent);
    return result;
}

int ChannelUpdateAI_HighSpeed_Multi::fill1MOhmInputResistance(int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                                              Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", m_boardno, channelno);
    const bool highImpedance = record.inputimpedance == kImpedance1M;
    if (isSpecialAiMode(record.Mode)) {
        image.reset(kOneMOhm);
        return 0;
    }
    switch (record.Mode) {
    case kVoltage:
        // Range IDs below 2 set the bit even when the record does not ask for the high impedance;
        // from ID 2 on the setting decides.
        image.set(kOneMOhm, record.HWRangeNode0.ID < 2 || highImpedance);
        return 0;
    case kResistance:
    case kBridge:
    case kCurrent:
    case kPotentiometer:
        image.set(kOneMOhm, highImpedance);
        return 0;
    case kIepe:
        // IEPE ignores the impedance setting; the type alone decides.
        image.set(kOneMOhm, record.InputType != kIepeBias);
        return 0;
    case kCalibration:
    case kRtd:
    case kExcCurrentMonitor:
    case kExcVoltMonitor:
    case kCan:
        image.reset(kOneMOhm);
        return 0;
    // An unknown mode clears the bit as well as reporting the error, so no earlier setting stays
    // in the image.
    default:
        image.reset(kOneMOhm);
        return foldStep(qorinTraceScope, 0, ERR_INTERNAL_ERROR);
    }
}

int ChannelUpdateAI_HighSpeed_Multi::fillACCoupling(int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                                    Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", m_boardno, channelno);
    const auto [coupling, code] = determineCoupling(static_cast<int>(m_boardno), channelno, record);
    // The bit is written even if determineCoupling returned a failure code; the code goes into the
    // result only.
    image.set(kAcCoupling, coupling != 0);
    return foldStep(qorinTraceScope, 0, code);
}

int ChannelUpdateAI_HighSpeed_Multi::fillQuarterbridgeCompletion(int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                                                 Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", m_boardno, channelno);
    const int boardno = static_cast<int>(m_boardno);
    _sValNode resistor;
    int result = 0;
    // Only these types, and the current loop below, look up a completion resistor: the bridge
    // resistance for the first, the record's shunt resistance for the second.
    if (record.Mode == kBridge &&
        isOneOf(record.InputType, {kBrQuarter3W, kBrQuarter4W, kCompletionVoltage, kLineVoltageDrop})) {
        result = foldStep(qorinTraceScope, result, GetBridgeResNode(boardno, channelno, &resistor));
    } else if (record.Mode == kCurrent && record.InputType == kCurrLoop) {
        result = foldStep(qorinTraceScope, result, GetBridgeResNodeForValue(boardno, record.shuntresistance, &resistor));
    } else {
        // Without a completion the field is set to 7, the same value that resistor ID 0 gives.
        setField(image, kCompletionField, 7u << kCompletionShift);
        return 0;
    }
    const int32_t n = resistor.ID;
    // Checked before the subtraction, since an ID outside 0 to 7 would give a code that does not
    // fit the three bits. The field then gets its no-completion value.
    if (n < 0 || n >= kCompletionResistors) {
        setField(image, kCompletionField, 7u << kCompletionShift);
        return foldStep(qorinTraceScope, result, ERROR_AI_BRIDGERESISTANCE_NOT_VALID);
    }
    // The code runs against the ID: ID 0 gives 7, ID 7 gives 0, and ID 2 gives 5, which is
    // 0x500000 in the image.
    setField(image, kCompletionField, static_cast<uint32_t>(7 - n) << kCompletionShift);
    return result;
}

// Bits 4 and 5 serve the whole board and sit on the first channel's expander, so there they are
// worked out from all channels rather than from the record passed in. The CAN bit follows the
// record of the channel itself. On a source conflict the function returns before changing any bit.
int ChannelUpdateAI_HighSpeed_Multi::fillTCA6408_2(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst,
                                                   Image8& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", m_boardno);
    if (isFirst) {
        const auto hasType = [](uint32_t type) {
            return [type](const tagBOARD_AI_CHANNEL_PROP& channel) { return channel.InputType == type; };
        };
        // A Short on a Bridge channel is not counted as a user of the shared path; inputTypeField
        // gives it a code of its own.
        const bool shortOffBridge = anyChannel([](const tagBOARD_AI_CHANNEL_PROP& channel) {
            return channel.InputType == kShort && channel.Mode != kBridge;
        });
        const bool calSource = anyChannel(hasType(kCalSource));
        const bool extRef = anyChannel(hasType(kExtRef));
        // The board has one path for its internal signal sources.
        if (int(shortOffBridge) + int(calSource) + int(extRef) > 1)
            return foldStep(qorinTraceScope, 0, ERR_INTERNAL_ERROR);
        // At most one of the three sources is in use here, so the two bits are never both 1. A
        // Short leaves both 0.
        image.set(kExtRefSelect, extRef);
        image.set(kCalSourceSelect, calSource);
    } else {
        // Clears selections left on the other channels' expanders, so that only the first
        // channel's can select a source.
        image.reset(kExtRefSelect);
        image.reset(kCalSourceSelect);
    }
    image.set(kCanSelect, record.Mode == kCan);
    return 0;
}

} // namespace paramupdateai
