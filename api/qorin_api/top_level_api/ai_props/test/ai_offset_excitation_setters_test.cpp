/*
 * Tests the text setters of the input offset and the excitation against four channels whose
 * property documents differ. The fixture loads the documents and fills the stored records; each
 * test then sends texts through a setter and compares the result code with what the record holds
 * afterwards. Fake range checks stand behind the setters, so a test can choose their answers and
 * count their calls.
 */
#include "qorin_api/top_level_api/ai_props/ai_offset_excitation_setters.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/testing/fake_ai_range_checks.h"
#include "qorin_api/top_level_api/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace {

using namespace ai_setter_test;

// Stored in channel 2's Mode to go with its "Bridge" document.
constexpr uint32_t kBridge = 5;

// Channel 0 measures volts; channel 1 has no range property; channel 2 is a bridge with a
// voltage and a current excitation and a shunt target per excitation unit; channel 3 has an
// excitation in volts with limits.
class AiOffsetExcitationSetters : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiOffsetExcitationSetters()
    {
        loadMode(0, R"(<Mode Mode="Voltage"><Range Unit="mV" MaxInputOffset="50" MinInputOffset="-50"><ID0>100</ID0></Range></Mode>)");
        loadMode(1, R"(<Mode Mode="Voltage"><InputType Default="0"><ID0>SE</ID0></InputType></Mode>)");
        loadMode(2, R"(<Mode Mode="Bridge"><Range Unit="mV/V"><ID0>2</ID0></Range><Range Unit="mV/mA"><ID0>2</ID0></Range>
                         <Excitation Unit="V" Default="0"><ID0>5</ID0><ID1>10</ID1></Excitation>
                         <Excitation Unit="mA" Default="0"><ID0>20</ID0></Excitation>
                         <ShuntTarget Unit="mV/mA" Default="0"><ID0>1</ID0></ShuntTarget></Mode>)");
        loadMode(3, R"(<Mode Mode="Voltage"><Range Unit="V"><ID0>10</ID0></Range>
                         <Excitation Unit="V" ProgMin="1" ProgMax="10"><ID0>2.5</ID0></Excitation></Mode>)");
        // Common start of -100 to 100 mV; the lines after the loop change what channels 2 and 3
        // need.
        for (int c = 0; c < 4; ++c) {
            channel(c).RangeMax = 100.0F;
            channel(c).RangeMin = -100.0F;
            channel(c).rangeunit = kMilliVoltUnit;
        }
        channel(2).Mode = kBridge;
        channel(2).rangeunit = kPerVoltUnit;
        // Starts at 5 V with a per-volt range unit, a consistent pair, so that a switch to mA has
        // to change both.
        channel(2).Excitation = 5.0F;
        channel(2).ExcitationUnit = kVoltUnit;
        // An unused target lets the first switch to mA show that the default is taken over.
        channel(2).ShuntTarget = {kNotUsedFloat, UNIT_PLAIN};
        channel(3).rangeunit = kVoltUnit;
        channel(3).RangeMax = 10.0F;
        channel(3).ExcitationUnit = kVoltUnit;
    }

    // gtest builds a new fixture object for each test, so answers and call counts start afresh and
    // the tests can expect exact totals.
    qn_testing::FakeAiRangeChecks checks;
};

// The offset is given in mV and kept in volts: "5 mV" becomes 0.005, although the channel's range
// unit is mV.
TEST_F(AiOffsetExcitationSetters, InputOffsetIsStoredInTheRangesBaseUnit)
{
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, "5 mV"), 0);
    EXPECT_FLOAT_EQ(channel(0).inputoffset, 0.005F);
    EXPECT_EQ(changed(0), 1);
    EXPECT_EQ(checks.inputOffsetCalls, 1);
    EXPECT_EQ(checks.outputOffsetCalls, 1);
    EXPECT_EQ(checks.amplifierLimitsCalls, 1);

    // A missing unit, a unit of another quantity and an unknown unit; none of them may disturb the
    // 0.005 stored before.
    for (const char* text : {"5", "5 A", "5 parsec"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, text), ERROR_AI_INPUTOFFSET_NOT_VALID);
    }
    EXPECT_FLOAT_EQ(channel(0).inputoffset, 0.005F);
    // Channel 1's document has no Range node, so the answer names the range and not the offset.
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 1, "5 mV"), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(channel(1).inputoffset, 0.0F);
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(200, 0, "5 mV"), ERR_BOARD_NOT_FOUND);
}

// Call counts add up over the whole test: the first setter call accounts for the 1 in both later
// expectations.
TEST_F(AiOffsetExcitationSetters, InputOffsetChecksMerge)
{
    checks.inputOffsetResult = WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED;
    checks.outputOffsetResult = WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED;
    // Of two warnings the input offset's, which is the earlier one, is answered.
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, "5 mV"), WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED);

    // An error replaces the warning that the input check still gives.
    checks.outputOffsetResult = ERROR_AI_RANGE_NOT_VALID;
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, "5 mV"), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(checks.amplifierLimitsCalls, 1) << "an error skips the re-check";

    checks.inputOffsetResult = 0;
    checks.outputOffsetResult = 0;
    // The back conversion warns on every pass, which keeps the re-check going until its bound; the
    // answer is still the limit check's own warning.
    checks.amplifierLimitsResult = WARNING_AI_RANGE_ADJUSTED;
    checks.amplifierToLogicalResult = WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED;
    EXPECT_EQ(SetChannelPropAiInputOffset_Str(0, 0, "5 mV"), WARNING_AI_RANGE_ADJUSTED);
    EXPECT_EQ(checks.amplifierLimitsCalls, 1 + 5) << "a back conversion that keeps warning stops at five";
}

TEST_F(AiOffsetExcitationSetters, ExcitationTextNeedsAUnit)
{
    // A number without a unit, two words and a unit without a number.
    for (const char* text : {"10", "Off", "Auto", "V"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, text), ERROR_AI_EXCITATION_NOT_VALID);
    }
    // With the stored excitation marked unused, even a well-formed text gets the warning.
    channel(3).Excitation = kNotUsedFloat;
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "2.5 V"), WARNING_AI_EXCITATION_NOT_USED);
}

TEST_F(AiOffsetExcitationSetters, ExcitationIsCheckedInThePropertysUnitAndKeptInTheCallers)
{
    // 5000 mV is compared as 5 V, inside 1 to 10, and passes although the document lists 2.5
    // alone; number and unit are stored as the caller wrote them.
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "5000 mV"), 0);
    EXPECT_FLOAT_EQ(channel(3).Excitation, 5000.0F);
    EXPECT_EQ(channel(3).ExcitationUnit, static_cast<uint32_t>(kMilliVoltUnit));

    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "20 V"), WARNING_AI_EXCITATION_ADJUSTED);
    EXPECT_FLOAT_EQ(channel(3).Excitation, 10.0F) << "clamped to ProgMax";
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 3, "2 mA"), ERROR_AI_EXCITATION_NOT_VALID) << "no excitation in A";
}

TEST_F(AiOffsetExcitationSetters, ABridgesRangeUnitFollowsTheExcitation)
{
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "20 mA"), 0);
    EXPECT_EQ(channel(2).rangeunit, static_cast<uint32_t>(kPerAmpereUnit));
    EXPECT_EQ(channel(2).Excitation, 20.0F);
    EXPECT_EQ(channel(2).ExcitationUnit, static_cast<uint32_t>(kMilliAmpereUnit));
    EXPECT_EQ(channel(2).ShuntTarget.value, 1.0F) << "the unused target takes the mA default";
    EXPECT_EQ(channel(2).ShuntTarget.unit, kPerAmpereUnit);

    // The target now holds a value of its own in the matching unit, so setting the excitation
    // again must not bring back the default of 1.
    channel(2).ShuntTarget = {3.0F, kPerAmpereUnit};
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "20 mA"), 0);
    EXPECT_EQ(channel(2).ShuntTarget.value, 3.0F) << "both in use: the target stays";

    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "10 V"), 0);
    EXPECT_EQ(channel(2).rangeunit, static_cast<uint32_t>(kPerVoltUnit));
    EXPECT_EQ(channel(2).ShuntTarget.value, kNotUsedFloat) << "no target in V: replaced by the unused default";

    // A range in plain volts is no ratio to an excitation, so there is no unit for the bridge to
    // follow.
    channel(2).rangeunit = kVoltUnit;
    EXPECT_EQ(SetChannelPropAiExcitation_Str(0, 2, "10 V"), ERR_INTERNAL_ERROR);
}

} // namespace
