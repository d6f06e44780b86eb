/*
 * Checks the setters for input offset and excitation, which parse a number with a unit, hold it
 * against the channel mode's limits and then bring dependent members into line. An offset moves
 * the amplifier range and may correct the logical range; an excitation on a bridge also decides
 * the range unit and the shunt target. Zero means the value was taken as given and a warning
 * usually means it was corrected, while the refusals checked here leave the stored value alone.
 * Each of the four channels has its own mode, so a test picks the channel whose limits it needs.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_offset_excitation_setters.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_offset_excitation_setters_test {

using namespace ai_setter_test;

constexpr uint32_t kBridge = 5;

// Channel 0 measures millivolts; channel 1 volts with an amplifier of at most 5 V; channel 2 is
// a bridge with a voltage and a current excitation and a shunt target per excitation unit;
// channel 3 measures volts, has an excitation in volts with limits, and takes input offsets
// within half the range's half-span and no output offset.
class AiOffsetExcitationSetters : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiOffsetExcitationSetters()
    {
        // The input offset limits are percentages of the range's half-span: with 100 mV, 50 allows
        // offsets up to 50 mV either way.
        loadMode(0, R"(<Mode Mode="Voltage"><Range Unit="mV" MaxInputOffset="50" MinInputOffset="-50"><ID0>100</ID0></Range></Mode>)");
        loadMode(1, R"(<Mode Mode="Voltage"><Range Unit="V" MaxInputOffset="50" MinInputOffset="-50" AmplRangeMax="5"
                         AmplRangeMaxUnit="V"><ID0>10</ID0></Range></Mode>)");
        // The two Range and two Excitation entries are told apart by unit. ShuntTarget exists for
        // mV/mA alone, so a change to a voltage excitation finds no target.
        loadMode(2, R"(<Mode Mode="Bridge"><Range Unit="mV/V"><ID0>2</ID0></Range><Range Unit="mV/mA"><ID0>2</ID0></Range>
                         <Excitation Unit="V" Default="0"><ID0>5</ID0><ID1>10</ID1></Excitation>
                         <Excitation Unit="mA" Default="0"><ID0>20</ID0></Excitation>
                         <ShuntTarget Unit="mV/mA" Default="0"><ID0>1</ID0></ShuntTarget></Mode>)");
        loadMode(3, R"(<Mode Mode="Voltage"><Range Unit="V" MaxInputOffset="50" MinInputOffset="-50"><ID0>10</ID0></Range>
                         <Excitation Unit="V" ProgMin="1" ProgMax="10"><ID0>2.5</ID0></Excitation></Mode>)");
        channel(0).RangeMax = 100.0F;
        channel(0).RangeMin = -100.0F;
        channel(0).rangeunit = kMilliVoltUnit;
        for (int c = 1; c < 4; ++c) {
            channel(c).RangeMax = 10.0F;
            channel(c).RangeMin = -10.0F;
            channel(c).rangeunit = kVoltUnit;
        }
        channel(2).Mode = kBridge;
        channel(2).rangeunit = kPerVoltUnit;
        channel(2).RangeMax = 2.0F;
        channel(2).RangeMin = -2.0F;
        channel(2).Excitation = 5.0F;
        channel(2).ExcitationUnit = kVoltUnit;
        // A target that is not in use lets the first change to a current excitation fill in the
        // default.
        channel(2).ShuntTarget = {kNotUsedFloat, UNIT_PLAIN};
        channel(3).ExcitationUnit = kVoltUnit;
    }
};

TEST_F(AiOffsetExcitationSetters, InputOffsetIsStoredInTheRangesBaseUnit)
{
    // 5 mV is stored as 0.005 although the range itself is in mV, and the 100 mV range gives an
    // amplifier bound of 0.1 V.
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, "5 mV"), 0);
    EXPECT_FLOAT_EQ(channel(0).inputoffset, 0.005F);
    EXPECT_EQ(changed(0), 1);
    EXPECT_FLOAT_EQ(channel(0).HWRangeMax, 0.1F) << "the amplifier range follows";

    // In turn: no unit, a unit of another quantity, and an unknown unit. Each is refused and the
    // 0.005 stored before stays.
    for (const char* text : {"5", "5 A", "5 parsec"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, text), ERROR_AI_INPUTOFFSET_NOT_VALID);
    }
    EXPECT_FLOAT_EQ(channel(0).inputoffset, 0.005F);
    channel(1).rangeunit = kMilliAmpereUnit; // the mode has no range in A
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 1, "5 mA"), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(channel(1).inputoffset, 0.0F);
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(200, 0, "5 mV"), ERR_BOARD_NOT_FOUND);
}

TEST_F(AiOffsetExcitationSetters, InputAndOutputOffsetCorrectionsMerge)
{
    // With -10 to 10 the half-span is 10, so offsets stop at 5. A request for 8 V is therefore
    // stored as 5 V with a warning, and the amplifier range becomes 10 + 5 = 15. For -2 to 10 the
    // half-span is 6 and the limit 3; the range is then widened to -10 to 10, giving 10 + 3 = 13.
    const struct {
        float rangeMin;
        const char* text;
        int32_t result;
        float offset, newRangeMin, amplRange;
    } cases[] = {
        {-10.0F, "2 V", 0, 2.0F, -10.0F, 12.0F},
        {-10.0F, "8 V", WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED, 5.0F, -10.0F, 15.0F},
        {-10.0F, "-8 V", WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED, -5.0F, -10.0F, 15.0F},
        // -2..10 is off centre: the output offset check makes it -10..10.
        {-2.0F, "2 V", WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED, 2.0F, -10.0F, 12.0F},
        // The input offset is clamped to half of the old half-span; the first warning answers.
        {-2.0F, "8 V", WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED, 3.0F, -10.0F, 13.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rangeMin) + " " + c.text);
        // The setter may rewrite the range, so both bounds are set again for each case. The offset
        // needs no reset because each call replaces it.
        channel(3).RangeMin = c.rangeMin;
        channel(3).RangeMax = 10.0F;
        EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 3, c.text), c.result);
        EXPECT_FLOAT_EQ(channel(3).inputoffset, c.offset);
        EXPECT_FLOAT_EQ(channel(3).RangeMin, c.newRangeMin);
        EXPECT_FLOAT_EQ(channel(3).HWInputOffset, c.offset);
        EXPECT_FLOAT_EQ(channel(3).AmplRange, c.amplRange) << "the larger amplifier bound with the offset";
    }
}

TEST_F(AiOffsetExcitationSetters, AnAmplifierCorrectionDerivesTheLogicalRangeAgain)
{
    // The amplifier of channel 1 ends at 5 V, so the range of 10 V shrinks to 5 V in both the
    // hardware and the logical bounds. The offset of 1 V is kept, and the amplifier range is 5 + 1
    // = 6.
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 1, "1 V"), WARNING_AI_RANGE_ADJUSTED);
    EXPECT_EQ(channel(1).HWRangeMax, 5.0F);
    EXPECT_EQ(channel(1).HWRangeMin, -5.0F);
    EXPECT_EQ(channel(1).RangeMax, 5.0F);
    EXPECT_EQ(channel(1).RangeMin, -5.0F);
    EXPECT_EQ(channel(1).inputoffset, 1.0F);
    EXPECT_EQ(channel(1).AmplRange, 6.0F);
}

TEST_F(AiOffsetExcitationSetters, ExcitationTextNeedsAUnit)
{
    // Words such as "Off" and "Auto" are refused here just like a number without a unit or a unit
    // without a number.
    for (const char* text : {"10", "Off", "Auto", "V"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, text), ERROR_AI_EXCITATION_NOT_VALID);
    }
    // Once the stored excitation is not used, even a well-formed value from the mode's list
    // answers with a warning.
    channel(3).Excitation = kNotUsedFloat;
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "2.5 V"), WARNING_AI_EXCITATION_NOT_USED);
}

TEST_F(AiOffsetExcitationSetters, ExcitationIsCheckedInThePropertysUnitAndKeptInTheCallers)
{
    // 5000 mV is compared as 5 V. The mode lists just 2.5 V, but ProgMin and ProgMax admit values
    // from 1 to 10 V, so it is accepted and stored as 5000 with the mV unit.
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "5000 mV"), 0);
    EXPECT_FLOAT_EQ(channel(3).Excitation, 5000.0F);
    EXPECT_EQ(channel(3).ExcitationUnit, static_cast<uint32_t>(kMilliVoltUnit));

    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "20 V"), WARNING_AI_EXCITATION_ADJUSTED);
    EXPECT_FLOAT_EQ(channel(3).Excitation, 10.0F) << "clamped to ProgMax";
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "2 mA"), ERROR_AI_EXCITATION_NOT_VALID) << "no excitation in A";
}

// A refused excitation leaves the stored one as it was: not re-read in the property's unit.
TEST_F(AiOffsetExcitationSetters, ARefusedExcitationKeepsTheStoredOne)
{
    // Channel 2 lists 5 V and 10 V and has no programmable limits. 5000 mV matches the first, and
    // 20000 mV is above the highest and is refused instead of clamped.
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "5000 mV"), 0);
    ASSERT_FLOAT_EQ(channel(2).Excitation, 5000.0F);
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "20000 mV"), ERROR_AI_EXCITATION_TO_HIGH) << "above 10 V";
    EXPECT_FLOAT_EQ(channel(2).Excitation, 5000.0F);
    EXPECT_EQ(channel(2).ExcitationUnit, static_cast<uint32_t>(kMilliVoltUnit));
    // 7 V falls between the two listed values and drops to the lower one, 5 V, which is 0.005 in
    // the caller's kV.
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "0.007 kV"), WARNING_AI_EXCITATION_ADJUSTED);
    EXPECT_FLOAT_EQ(channel(2).Excitation, 0.005F) << "the listed 5 V below, in kV";
    EXPECT_EQ(channel(2).ExcitationUnit, static_cast<uint32_t>(0x10003));
}

TEST_F(AiOffsetExcitationSetters, ABridgesRangeUnitFollowsTheExcitation)
{
    // A current excitation moves the bridge from mV/V to mV/mA. The range number stays 2, while
    // the hardware range is recomputed: 2 mV/mA times 20 mA is 40 mV, or 0.04 V.
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "20 mA"), 0);
    EXPECT_EQ(channel(2).rangeunit, static_cast<uint32_t>(kPerAmpereUnit));
    EXPECT_EQ(channel(2).Excitation, 20.0F);
    EXPECT_EQ(channel(2).ExcitationUnit, static_cast<uint32_t>(kMilliAmpereUnit));
    EXPECT_FLOAT_EQ(channel(2).HWRangeMax, 0.04F) << "2 mV/mA at 20 mA";
    EXPECT_EQ(channel(2).RangeMax, 2.0F);
    EXPECT_EQ(channel(2).ShuntTarget.value, 1.0F) << "the unused target takes the mA default";
    EXPECT_EQ(channel(2).ShuntTarget.unit, kPerAmpereUnit);

    // The 3.0 differs from the default of 1, so it shows that a target already in use for this
    // unit is not overwritten.
    channel(2).ShuntTarget = {3.0F, kPerAmpereUnit};
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "20 mA"), 0);
    EXPECT_EQ(channel(2).ShuntTarget.value, 3.0F) << "both in use: the target stays";

    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "10 V"), 0);
    EXPECT_EQ(channel(2).rangeunit, static_cast<uint32_t>(kPerVoltUnit));
    EXPECT_FLOAT_EQ(channel(2).HWRangeMax, 0.02F) << "2 mV/V at 10 V";
    EXPECT_EQ(channel(2).ShuntTarget.value, kNotUsedFloat) << "no target in V: replaced by the unused default";

    // A bridge range in plain volts is neither per volt nor per ampere, so there is no unit to
    // switch from and the call fails.
    channel(2).rangeunit = kVoltUnit;
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "10 V"), ERR_INTERNAL_ERROR);
}

} // namespace ai_offset_excitation_setters_test
