/*
 * Checks how texts such as "5 V" or "2000 Hz" become stored phase, frequency, amplitude, offset
 * and offset compensation values. Most calls go through the text target "BoardId0/AI0"; offset
 * compensation is also called directly by number. The outcome depends on the mode document loaded
 * in SetUp, which gives limits and defaults per unit, and on the channel record, whose current
 * units decide how a new value is treated. Setting the amplitude can therefore rewrite the offset,
 * the range and the hardware range as well.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_waveform_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/testing/fake_ai_self_test.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_waveform_setters_test {

using namespace ai_setter_test;

// Unit code as it sits in the stored scalars: 2 A is held as {2.0, kAmpereUnit}. Prefixed units
// are converted, so 2 mA ends up as 0.002 with the same code.
constexpr int32_t kAmpereUnit = 0x20000;
constexpr int32_t kHertzUnit = 0x40000;

// Channel 0's mode: a phase of 0 .. 360 deg, a frequency of 1 .. 1000 Hz, amplitudes and offsets in V (offset default
// 0.5 V) and in A (default 0.1 A), ranges in V (default 10) and in A (default 2). The channel
// starts at 1 A, offset 0.2 A.
class AiWaveformSetters : public LoggedModeBoard {
protected:
    void SetUp() override
    {
        LoggedModeBoard::SetUp();
        // Amplitude, Offset and Range each occur twice, once per unit, and the unit in use picks
        // the entry. Default="0" names the entry ID0, not the number zero, so the default offset
        // in V is 0.5.
        loadMode(0, R"(<Mode Mode="Voltage">
            <Phase Unit="deg" ProgMin="0" ProgMax="360"><ID0>0</ID0></Phase>
            <Frequency Unit="Hz" ProgMin="1" ProgMax="1000"><ID0>50</ID0></Frequency>
            <Amplitude Unit="V" ProgMin="-10" ProgMax="10" Default="0"><ID0>1</ID0></Amplitude>
            <Offset Unit="V" ProgMin="-10" ProgMax="10" Default="0"><ID0>0.5</ID0></Offset>
            <Amplitude Unit="A" ProgMin="-2" ProgMax="2" Default="0"><ID0>1</ID0></Amplitude>
            <Offset Unit="A" ProgMin="-2" ProgMax="2" Default="0"><ID0>0.1</ID0></Offset>
            <Range Unit="V" Default="0"><ID0>10</ID0></Range>
            <Range Unit="A" Default="0"><ID0>2</ID0></Range>
            <OffsetCompensation Unit="V" ProgMin="-1" ProgMax="1"><ID0>0</ID0></OffsetCompensation>
            </Mode>)");
        // Starting in amperes makes an amplitude in volts a change of quantity, which the tests
        // below depend on.
        channel(0).Amplitude = {1.0F, kAmpereUnit};
        channel(0).Offset = {0.2F, kAmpereUnit};
        channel(0).Frequency = {50.0F, kHertzUnit};
        // No unit is stored with the starting phase, yet "90 deg" is accepted later.
        channel(0).Phase = {0.0F, UNIT_INVALID};
        channel(0).rangeunit = static_cast<uint32_t>(kAmpereUnit);
        // The limits lie symmetrically about zero, like the pair that a setter derives from a
        // single range entry: 10 in the document becomes 10 and -10.
        channel(0).RangeMax = 2.0F;
        channel(0).RangeMin = -2.0F;
    }

    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
};

TEST_F(AiWaveformSetters, TextsWithoutAUsableValue)
{
    // Without this object the offset compensation setter answers ERR_INTERNAL_ERROR, and its row
    // could not show the unit error.
    qn_testing::ScopedAiSelfTest selfTest;
    // Rows run in order on one channel, and successful ones change it. A bare number is refused
    // for lack of a unit. The offset must match the quantity of the amplitude, which stays in A
    // throughout because each amplitude row fails.
    const struct {
        const char* property;
        const char* value;
        int32_t result;
    } cases[] = {
        {"Phase", "Off", ERROR_AO_PHASE_NOT_VALID},
        {"Phase", "90 deg", 0},
        {"Frequency", "Auto", ERROR_AO_FREQUENCY_NOT_VALID},
        {"Amplitude", "Auto", ERROR_AO_AMPLITUDE_NOT_VALID},
        {"Amplitude", "Sine", ERROR_AO_AMPLITUDE_NOT_VALID},
        {"Phase", "5", ERROR_AO_PHASE_NOT_VALID},
        {"Frequency", "5", ERROR_AO_FREQUENCY_NOT_VALID},
        {"Offset", "5", ERROR_AO_OFFSET_NOT_VALID},
        {"Amplitude", "5", ERROR_AO_AMPLITUDE_NOT_VALID},
        {"OffsetCompensation", "5", ERROR_AI_UNIT_NOT_VALID},
        {"Offset", "2 A", 0},
        {"Offset", "2 V", ERROR_AO_OFFSET_NOT_VALID}, // another quantity than the amplitude's
        {"Offset", "2 mA", 0}, // the mode's property in A, converted into it
        {"Offset", "2 mAh", ERROR_AO_OFFSET_NOT_VALID}, // a unit the unit table lacks
    };
    for (const auto& c : cases) {
        // Cleared per row, since an earlier success may have set it.
        changed(0) = 0;
        const tagBOARD_AI_CHANNEL_PROP before = channel(0);
        const int32_t result = InternalSetParamStruct_str("BoardId0/AI0", c.property, c.value);
        EXPECT_EQ(result, c.result) << c.property << " " << c.value;
        // A refused text must leave the neighbouring values intact too, so both scalars are
        // compared whichever property was addressed.
        if (result != 0) {
            EXPECT_EQ(channel(0).Amplitude, before.Amplitude) << c.property << " " << c.value;
            EXPECT_EQ(channel(0).Offset, before.Offset) << c.property << " " << c.value;
            EXPECT_EQ(changed(0), 0) << c.property << " " << c.value;
        }
    }
    // The last accepted offset is "2 mA", which is 0.002 A; the refused "2 mAh" after it must not
    // disturb that.
    EXPECT_FLOAT_EQ(channel(0).Offset.value, 0.002F);
    EXPECT_EQ(channel(0).Offset.unit, kAmpereUnit);
}

TEST_F(AiWaveformSetters, NotUsedValuesAnswerFirst)
{
    // With the not-used value stored, the text is not judged: "nonsense" earns the same sort of
    // warning as the well-formed "1 A".
    channel(0).Phase = {kNotUsedFloat, UNIT_PLAIN};
    channel(0).Offset = {kNotUsedFloat, UNIT_PLAIN};
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Phase", "nonsense"), WARNING_AO_PHASE_NOT_USED);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Offset", "1 A"), WARNING_AO_OFFSET_NOT_USED);
    EXPECT_EQ(channel(0).Phase.value, kNotUsedFloat);
}

TEST_F(AiWaveformSetters, FrequencyStoredOrClamped)
{
    // 2000 lies above ProgMax 1000, so the limit itself is stored and flagged as a change. A
    // warning does not mean that the channel was left alone.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Frequency", "2000 Hz"), WARNING_AO_FREQUENCY_TOO_HIGH);
    EXPECT_EQ(channel(0).Frequency, (Scalar {1000.0F, kHertzUnit}));
    EXPECT_EQ(changed(0), 1);
}

TEST_F(AiWaveformSetters, AmplitudeOfAnotherQuantityBringsItsOffsetAndRange)
{
    channel(0).HWRangeMax = 0.0F; // not derived yet
    // The channel holds 1 A, so 5 V switches the quantity: the offset takes the V default of 0.5,
    // and the V range entry of 10 gives limits of 10 and -10.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Amplitude", "5 V"), 0);
    EXPECT_EQ(channel(0).Amplitude, (Scalar {5.0F, kVoltUnit}));
    EXPECT_EQ(channel(0).Offset, (Scalar {0.5F, kVoltUnit}));
    EXPECT_EQ(channel(0).rangeunit, static_cast<uint32_t>(kVoltUnit));
    EXPECT_EQ(channel(0).RangeMax, 10.0F);
    EXPECT_EQ(channel(0).RangeMin, -10.0F);
    EXPECT_EQ(channel(0).HWRangeMax, 10.0F) << "the amplifier range follows";
    EXPECT_EQ(channel(0).HWRangeMin, -10.0F);

    // The same quantity keeps the offset.
    channel(0).Offset = {1.5F, kVoltUnit};
    // Amplitude and offset are both in V now, so the 1.5 V set by hand survives and does not fall
    // back to 0.5 V.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Amplitude", "2 V"), 0);
    EXPECT_EQ(channel(0).Offset, (Scalar {1.5F, kVoltUnit}));
}

// Both amplitudes exceed their limits: 5 A is cut to 2 A and 20 V to 10 V. The warning about the
// cut gets through only for V, where a hardware range can be derived.
TEST_F(AiWaveformSetters, HardwareRangeErrorWinsOverTheAmplitudeWarning)
{
    // A range in A gives a voltage mode no amplifier range.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Amplitude", "5 A"), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(channel(0).Amplitude, (Scalar {2.0F, kAmpereUnit})) << "clamped and stored";
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Amplitude", "20 V"), WARNING_AO_AMPLITUDE_TOO_HIGH);
    EXPECT_EQ(channel(0).Amplitude, (Scalar {10.0F, kVoltUnit}));
    EXPECT_EQ(channel(0).HWRangeMax, 10.0F);
}

TEST_F(AiWaveformSetters, OffsetCompensationChecksItsOwnAddress)
{
    // Board 129 is invalid as well, so this result shows that the absent object is noticed before
    // the address.
    EXPECT_EQ(SetChannelAIOffsetCompensation_Str(129, 0, "0.5 V"), ERR_INTERNAL_ERROR) << "no self-test object first";
    qn_testing::ScopedAiSelfTest selfTest;
    EXPECT_EQ(SetChannelAIOffsetCompensation_Str(129, 0, "0.5 V"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(SetChannelAIOffsetCompensation_Str(-1, 0, "0.5 V"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(SetChannelAIOffsetCompensation_Str(0, 32, "0.5 V"), ERR_AI_CHANNEL_NOT_VALID);
    // 0.5 V lies within the document's -1 to 1 V, so it is stored as given.
    EXPECT_EQ(SetChannelAIOffsetCompensation_Str(0, 0, "0.5 V"), 0);
    EXPECT_EQ(channel(0).OffsetCompensation, (Scalar {0.5F, kVoltUnit}));
    EXPECT_EQ(changed(0), 1);
}

} // namespace ai_waveform_setters_test
