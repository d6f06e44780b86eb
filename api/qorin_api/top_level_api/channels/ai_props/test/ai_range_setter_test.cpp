/*
 * Drives the AI range setter from text to amplifier range on boards whose modes are loaded from
 * small XML descriptions. A text is parsed into limits and a unit, the limits are checked against
 * the mode, a fitting excitation is chosen where the mode needs one, and the hardware limits
 * follow. Corrections on that path answer with a warning, while errors put the earlier values
 * back. The tests therefore start from recognisable values and compare both the logical and the
 * hardware side, and some also check the changed flag. Setting the sensor resistance runs the same
 * path again.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_row_test_support.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_range_setter_test {

using namespace ai_setter_test;

constexpr uint32_t kResistanceMode = 2;
constexpr uint32_t kBridgeMode = 5;

// Channel 0 measures volts within -10..10 V, channel 1's range may not be set, channel 2
// measures resistance with an excitation per range element (asymmetric ranges allowed),
// channel 3 is a bridge in mV/V or mV/mA.
class AiRangeSetter : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiRangeSetter()
    {
        // The limits 10 and -10 allow any range between them to be programmed, beyond the listed
        // 10 and 1.
        loadMode(0, R"(<Mode Mode="Voltage"><Range Unit="V" ProgMin="-10" ProgMax="10"><ID0>10</ID0><ID1>1</ID1></Range>
                         <SensorRes0><ID0>100</ID0></SensorRes0></Mode>)");
        loadMode(1, R"(<Mode Mode="Voltage"><Range Unit="V" Config="derived"><ID0>10</ID0></Range></Mode>)");
        // Range and excitation elements belong together by position: 100 Ohm goes with 1 mA, 1000
        // Ohm with 0.1 mA and 10000 Ohm with 0.01 mA.
        loadMode(2, R"(<Mode Mode="Resistance">
                         <Range Unit="Ohm" ProgMin="-20000" ProgMax="20000" MaxOutputOffset="100"
                                MinTotalOffset="-100" MaxTotalOffset="100"><ID0>100</ID0><ID1>1000</ID1><ID2>10000</ID2></Range>
                         <Excitation Unit="mA"><ID0>1</ID0><ID1>0.1</ID1><ID2>0.01</ID2></Excitation></Mode>)");
        // Default is the index of an element, not a value: for the current excitation, 1 selects
        // ID1 and so 4 mA.
        loadMode(3, R"(<Mode Mode="Bridge"><Range Unit="mV/V"><ID0>2</ID0></Range><Range Unit="mV/mA"><ID0>2</ID0></Range>
                         <Excitation Unit="V" Default="0"><ID0>5</ID0></Excitation>
                         <Excitation Unit="mA" Default="1"><ID0>1</ID0><ID1>4</ID1></Excitation></Mode>)");
        // Limits of 1 and -1 differ from the ranges the tests ask for, so both a stored and a
        // restored range can be recognised.
        for (int c = 0; c < 4; ++c) {
            channel(c).RangeMax = 1.0F;
            channel(c).RangeMin = -1.0F;
            channel(c).rangeunit = kVoltUnit;
        }
        channel(0).SensorRes0 = {1.0F, kOhmUnit};
        channel(2).Mode = kResistanceMode;
        channel(2).rangeunit = kOhmUnit;
        channel(3).Mode = kBridgeMode;
        channel(3).rangeunit = kPerVoltUnit;
        channel(3).Excitation = 5.0F;
        channel(3).ExcitationUnit = kVoltUnit;
    }
};

TEST_F(AiRangeSetter, TextFormsStoreTheLimitsAndTheUnit)
{
    // The limits may come in either order and the unit may follow either of them; a single number
    // means the symmetric range.
    for (const char* text : {"-10..10 V", "10 V", "10 V..-10", "-10 V..10"}) {
        SCOPED_TRACE(text);
        channel(0).RangeMax = 1.0F;
        // Cleared for each text, so that every call has to raise the flag itself.
        changed(0) = 0;
        EXPECT_EQ(SetChannelPropAiRange_Str(0, 0, text), 0);
        EXPECT_EQ(channel(0).RangeMin, -10.0F);
        EXPECT_EQ(channel(0).RangeMax, 10.0F);
        EXPECT_EQ(channel(0).rangeunit, static_cast<uint32_t>(kVoltUnit));
        EXPECT_EQ(changed(0), 1);
    }
}

TEST_F(AiRangeSetter, RefusedTextsLeaveTheChannelAlone)
{
    // The unit is required and must fit the mode: "10" does not borrow the channel's volts, and
    // "10 A" is a current. These texts fail before anything is stored, so the changed flag stays
    // 0.
    for (const char* text : {"10", "Auto", "", "10 A", "ten V"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetChannelPropAiRange_Str(0, 0, text), ERROR_AI_RANGE_NOT_VALID);
        EXPECT_EQ(channel(0).RangeMax, 1.0F);
        EXPECT_EQ(channel(0).RangeMin, -1.0F);
        EXPECT_EQ(changed(0), 0);
    }
    EXPECT_EQ(SetChannelPropAiRange_Str(129, 0, "10 V"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(SetChannelPropAiRange_Str(0, -1, "10 V"), ERR_AI_CHANNEL_NOT_VALID);
}

TEST_F(AiRangeSetter, ALockedRangeIsRolledBackButFlagged)
{
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 1, "5 V"), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(channel(1).RangeMax, 1.0F);
    EXPECT_EQ(channel(1).RangeMin, -1.0F);
    // Unlike a refused text, a locked range fails after the flag was raised, and restoring the
    // limits does not lower it.
    EXPECT_EQ(changed(1), 1);
}

TEST_F(AiRangeSetter, ARangeTheModeDoesNotUseIsLeftAlone)
{
    // The marker in RangeMax alone says that the range is not used; the call then answers with a
    // warning and stores nothing, not even the minimum.
    channel(0).RangeMax = kNotUsedFloat;
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 0, "10 V"), WARNING_AI_RANGE_NOT_USED);
    EXPECT_EQ(channel(0).RangeMax, kNotUsedFloat);
    EXPECT_EQ(channel(0).RangeMin, -1.0F);
    EXPECT_EQ(changed(0), 0);
}

TEST_F(AiRangeSetter, TheResistanceRangeChoosesTheExcitationAndTheAmplifierFollows)
{
    // The larger magnitude picks the smallest element that covers it. For -2000..100 Ohm that is
    // 10000 Ohm with 0.01 mA, which gives -2000 * 0.00001 = -0.02 V and 0.001 V. 20000 Ohm is
    // within the programmable limits but above every element, so it fails.
    const struct {
        const char* text;
        int32_t result;
        float excitation;
        float hwMin, hwMax; // volts across the resistance at that excitation
    } cases[] = {
        {"0..500 Ohm", 0, 0.1F, 0.0F, 0.05F},
        {"-2000..100 Ohm", 0, 0.01F, -0.02F, 0.001F},
        {"0..100 Ohm", 0, 1.0F, 0.0F, 0.1F},
        {"0..20000 Ohm", ERROR_AI_RANGE_NOT_VALID, 7.0F, 3.0F, 4.0F}, // no element covers it: all restored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Values that no element would produce, in another unit, show whether the call replaced or
        // restored them.
        channel(2).Excitation = 7.0F;
        channel(2).ExcitationUnit = kMicroAmpereUnit;
        channel(2).HWRangeMin = 3.0F;
        channel(2).HWRangeMax = 4.0F;
        EXPECT_EQ(SetChannelPropAiRange_Str(0, 2, c.text), c.result);
        EXPECT_FLOAT_EQ(channel(2).Excitation, c.excitation);
        EXPECT_EQ(channel(2).ExcitationUnit,
                  static_cast<uint32_t>(c.result == 0 ? kMilliAmpereUnit : kMicroAmpereUnit));
        EXPECT_FLOAT_EQ(channel(2).HWRangeMin, c.hwMin);
        EXPECT_FLOAT_EQ(channel(2).HWRangeMax, c.hwMax);
    }
}

TEST_F(AiRangeSetter, ABridgeTakesTheDefaultExcitationOfTheOtherKind)
{
    // The excitation already is a voltage, as mV/V needs, so it stays, and 2 mV/V * 5 V gives 10
    // mV.
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 3, "2 mV/V"), 0);
    EXPECT_EQ(channel(3).Excitation, 5.0F) << "a voltage excitation fits mV/V";
    EXPECT_EQ(channel(3).ExcitationUnit, static_cast<uint32_t>(kVoltUnit));
    EXPECT_FLOAT_EQ(channel(3).HWRangeMax, 0.01F) << "2 mV/V at 5 V";

    // This relies on the voltage excitation left by the call above: mV/mA needs a current, so the
    // default 4 mA replaces it and gives 8 mV.
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 3, "2 mV/mA"), 0);
    EXPECT_EQ(channel(3).rangeunit, static_cast<uint32_t>(kPerAmpereUnit));
    EXPECT_EQ(channel(3).Excitation, 4.0F);
    EXPECT_EQ(channel(3).ExcitationUnit, static_cast<uint32_t>(kMilliAmpereUnit));
    EXPECT_FLOAT_EQ(channel(3).HWRangeMax, 0.008F) << "2 mV/mA at the new 4 mA";

    // Plain volts are neither of the two bridge ratios, so there is no kind of excitation to
    // choose.
    channel(3).rangeunit = kVoltUnit;
    EXPECT_EQ(_setExcitationForBridge(0, 3), ERR_INTERNAL_ERROR);
}

TEST_F(AiRangeSetter, AboveTheProgrammableLimitIsClampedAndReachesTheAmplifier)
{
    // The hardware limits must come from the clamped range, not from the 12 V that was asked for.
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 0, "-12..12 V"), WARNING_AI_RANGE_ADJUSTED);
    EXPECT_EQ(channel(0).RangeMin, -10.0F);
    EXPECT_EQ(channel(0).RangeMax, 10.0F);
    EXPECT_EQ(channel(0).HWRangeMin, -10.0F);
    EXPECT_EQ(channel(0).HWRangeMax, 10.0F);
}

TEST_F(AiRangeSetter, SensorResistanceAppliesTheRangeAgain)
{
    channel(0).RangeMax = 20.0F; // beyond ProgMax: applying the range again shows
    channel(0).RangeMin = -20.0F;
    // Refused because the unit is missing; the range would have been clamped to 10 V had it been
    // applied.
    EXPECT_EQ(ai_rows::setter("SensorRes0")(0, 0, "100"), ERROR_AI_SENSORRES0_NOT_VALID);
    EXPECT_EQ(channel(0).RangeMax, 20.0F) << "a refused value applies nothing";

    EXPECT_EQ(ai_rows::setter("SensorRes0")(0, 0, "100 Ohm"), 0) << "the range's warning is not the answer";
    EXPECT_EQ(channel(0).SensorRes0.value, 100.0F);
    EXPECT_EQ(channel(0).SensorRes0.unit, kOhmUnit);
    EXPECT_EQ(channel(0).RangeMax, 10.0F);
    EXPECT_EQ(channel(0).RangeMin, -10.0F);
    EXPECT_EQ(channel(0).HWRangeMax, 10.0F);

    // The marker in the stored value, not the text, decides that the property is not used.
    channel(0).SensorRes0.value = kNotUsedFloat;
    EXPECT_EQ(ai_rows::setter("SensorRes0")(0, 0, "100 Ohm"), WARNING_AI_SENSORRES0_NOT_USED);
}

// Amplifier and offset limits: channel 0 within -10..10 V and an amplifier of at most 5 V;
// channel 1 the same amplifier with only the listed 10 V; channel 2 an output offset of at most
// 50 % and the 5 V amplifier.
class AiRangeSetterLimits : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiRangeSetterLimits()
    {
        loadMode(0, R"(<Mode Mode="Voltage"><Range Unit="V" ProgMin="-10" ProgMax="10" AmplRangeMax="5"
                         AmplRangeMaxUnit="V"><ID0>10</ID0></Range></Mode>)");
        loadMode(1, R"(<Mode Mode="Voltage"><Range Unit="V" AmplRangeMax="5" AmplRangeMaxUnit="V"><ID0>10</ID0></Range></Mode>)");
        loadMode(2, R"(<Mode Mode="Voltage"><Range Unit="V" ProgMin="-10" ProgMax="10" MaxOutputOffset="50"
                         MinTotalOffset="-100" MaxTotalOffset="100" AmplRangeMax="5" AmplRangeMaxUnit="V">
                         <ID0>10</ID0></Range></Mode>)");
        for (int c = 0; c < 3; ++c) {
            channel(c).RangeMax = 1.0F;
            channel(c).RangeMin = -1.0F;
            channel(c).rangeunit = kVoltUnit;
            channel(c).HWRangeMax = 1.0F;
            channel(c).HWRangeMin = -1.0F;
        }
    }
};

// The amplifier would need 10 V but takes 5 V at most. Its correction is the first warning here,
// so the range goes round once more and the logical limits end at 5 and -5, in step with the
// hardware.
TEST_F(AiRangeSetterLimits, AnAmplifierCorrectionDerivesTheLogicalRangeAgain)
{
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 0, "10 V"), WARNING_AI_RANGE_ADJUSTED);
    EXPECT_EQ(channel(0).HWRangeMax, 5.0F);
    EXPECT_EQ(channel(0).HWRangeMin, -5.0F);
    EXPECT_EQ(channel(0).AmplRange, 5.0F);
    EXPECT_EQ(channel(0).RangeMax, 5.0F) << "derived again from the corrected amplifier";
    EXPECT_EQ(channel(0).RangeMin, -5.0F);
}

TEST_F(AiRangeSetterLimits, AnErrorRestoresTheWholeChannel)
{
    // Not listed and no limits to clamp to; in the second the corrected 5 V meets that on the
    // next pass.
    for (const char* text : {"3 V", "10 V"}) {
        SCOPED_TRACE(text);
        // A copy, not a reference: the setter works on this very record, and a reference would
        // compare it with itself.
        const tagBOARD_AI_CHANNEL_PROP before = channel(1);
        EXPECT_EQ(SetChannelPropAiRange_Str(0, 1, text), ERROR_AI_RANGE_NOT_VALID);
        EXPECT_EQ(channel(1).RangeMax, before.RangeMax);
        EXPECT_EQ(channel(1).RangeMin, before.RangeMin);
        EXPECT_EQ(channel(1).HWRangeMax, before.HWRangeMax);
        EXPECT_EQ(channel(1).AmplRange, before.AmplRange);
    }
}

TEST_F(AiRangeSetterLimits, TheFirstWarningIsTheAnswer)
{
    // The output offset narrows 0..10 first; the amplifier's later correction is not the answer
    // and, not being the first, derives no logical range again.
    EXPECT_EQ(SetChannelPropAiRange_Str(0, 2, "0..10 V"), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    // The output offset is the middle relative to half the span. 0..10 has 5 / 5 = 100 %; with
    // -10/3 as minimum the middle is 10/3 and half the span 20/3, which is the allowed 50 %.
    EXPECT_FLOAT_EQ(channel(2).RangeMin, -10.0F / 3.0F);
    // The logical maximum stays at 10 V although the hardware is held to 5 V, so after this
    // warning the two sides differ.
    EXPECT_EQ(channel(2).RangeMax, 10.0F);
    EXPECT_EQ(channel(2).HWRangeMax, 5.0F);
}

} // namespace ai_range_setter_test
