/*
 * Runs AI text setters whose property names others in "ReferenceNode", and checks what happens to
 * those dependents once the property itself is stored. The fixture loads one mode per channel and
 * fills the channel records; the setters are then fetched by name. Dependents are set again with
 * their present values, moved to their defaults or marked not used, depending on the mode. Nested
 * sets go through a text target such as "BoardId0/AI3", so a handler table has to be installed
 * while a test runs. Further tests cover how texts for ADC modes and input types are read.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_sets.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_input_type_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_reference_node_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace ai_dependent_sets_test {

using namespace ai_setter_test;

// The numbers that the texts "Sine" and "Square" are stored as in WaveForm.
constexpr uint32_t kSine = 0;
constexpr uint32_t kSquare = 1;

// Channel 3 follows its input type ("range;;Excitation;bridgeres", values kept); channel 0's
// input type sets its dependents to their defaults; channel 1's waveform selects the range,
// excitation and IIR filter variants; channel 2 has ADC modes.
class AiDependentSets : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiDependentSets()
    {
        // The reference list has an empty entry and names bridgeres, which this mode does not
        // define. Neither may make the set fail.
        loadMode(3, R"(<Mode Mode="Voltage">
            <InputType ReferenceNode="range;;Excitation;bridgeres" ReferenceNodeKeepValue="TRUE" Default="0">
              <ID0 Type="T">Short</ID0><ID1 Type="T">SE</ID1></InputType>
            <Range Unit="V" Type="T"><ID0>10</ID0><ID1>1</ID1></Range>
            <Excitation Unit="V" Type="T"><ID0>2.5</ID0><ID1>5</ID1></Excitation></Mode>)");
        // Excitation is referenced but absent from this mode, which forces the not-used outcome.
        // The range's default id 1 stands for 1 V.
        loadMode(0, R"(<Mode Mode="Voltage">
            <InputType ReferenceNode="range;Excitation" Default="0"><ID0>Short</ID0><ID1>SE</ID1></InputType>
            <Range Unit="V" Default="1"><ID0>10</ID0><ID1>1</ID1></Range></Mode>)");
        // The Type letter of the chosen waveform picks the dependent's variant: S or Q for the
        // range, while "*" fits both. PATTERN0 is an alias for the element 5, which has Type S and
        // so shares the dependents of Sine.
        loadMode(1, R"(<Mode Mode="Voltage">
            <WaveForm ReferenceNode="range;Excitation;iirfilter_val" Default="0"><ID0 Type="S">Sine</ID0>
              <ID1 Type="Q">Square</ID1><ID2 Type="S" Alias="PATTERN0">5</ID2></WaveForm>
            <Range Unit="V" Type="S" Default="0"><ID0>1</ID0><ID1>10</ID1></Range>
            <Range Unit="V" Type="Q" Default="1"><ID0>1</ID0><ID1>10</ID1></Range>
            <Excitation Unit="V" Type="S"><ID0>5</ID0></Excitation>
            <iirfilter_val Type="*" Default="0"><ID0>100</ID0></iirfilter_val></Mode>)");
        loadMode(2, R"(<Mode Mode="Voltage"><Range Unit="V"><ID0>10</ID0></Range></Mode>)");
        Prop::Property& adcModes = modeProperty(2, "adcmode");
        adcModes.elements.emplace_back(ValueVariant(3U));
        // The largest 32-bit number is listed so that the text "-1" has an element to match.
        adcModes.elements.emplace_back(ValueVariant(4294967295U));
        // Channel 3 lists both 10 V and 2.5 V, so the values it keeps can be set again without
        // being refused.
        for (int c = 0; c < 4; ++c) {
            channel(c).RangeMax = 10.0F;
            channel(c).RangeMin = -10.0F;
            channel(c).rangeunit = kVoltUnit;
            channel(c).Excitation = 2.5F;
            channel(c).ExcitationUnit = kVoltUnit;
        }
    }

    // As a member it is in place before the constructor body runs and stays for the whole test.
    // Dependent sets find their setters through it.
    ScopedPropHandlerTable installed {2, AiPropHandlerTable};
};

// The range ends as it began, so RangeMax alone could not tell a repeated set from none. The
// cleared HWRange fields are the evidence: they become 10 and -10 only if the range setter ran.
TEST_F(AiDependentSets, KeptValuesAreSetAgainThroughTheChannelsTarget)
{
    EXPECT_EQ(aiChannelTarget(0, 3), "BoardId0/AI3");
    channel(3).HWRangeMax = 0.0F; // not derived yet
    channel(3).HWRangeMin = 0.0F;
    EXPECT_EQ(ai_rows::setter("InputType")(0, 3, "SE"), 0);
    EXPECT_EQ(channel(3).HWRangeMax, 10.0F) << "range set again: the amplifier follows";
    EXPECT_EQ(channel(3).HWRangeMin, -10.0F);
    EXPECT_EQ(channel(3).RangeMax, 10.0F);
    EXPECT_EQ(channel(3).RangeMin, -10.0F);
    EXPECT_EQ(channel(3).Excitation, 2.5F);
    EXPECT_EQ(channel(3).ExcitationUnit, static_cast<uint32_t>(kVoltUnit));
}

// The range drops from 10 V to the default of 1 V, with the lower limit as its mirror image. The
// excitation was 2.5 V and has to be marked, value and unit both.
TEST_F(AiDependentSets, DefaultsOrUnusedWithoutKeepValue)
{
    EXPECT_EQ(ai_rows::setter("InputType")(0, 0, "SE"), 0);
    EXPECT_EQ(channel(0).RangeMax, 1.0F) << "the range's default";
    EXPECT_EQ(channel(0).RangeMin, -1.0F);
    EXPECT_EQ(channel(0).Excitation, kNotUsedFloat) << "no excitation: unused";
    EXPECT_EQ(channel(0).ExcitationUnit, kNotUsedCode);
}

TEST_F(AiDependentSets, AdcModeTextIsAnUnsignedDecimal)
{
    // "-1" wraps to 4294967295, but 4294967296 is refused and does not wrap to 0. The 7 is not a
    // listed mode, so finding it afterwards proves that a refused text stored nothing.
    const struct {
        const char* text;
        int32_t result;
        uint32_t stored;
    } cases[] = {
        {"3", 0, 3}, {"+3", 0, 3}, {"-1", 0, 4294967295U}, {"3.0", ERROR_AI_ADCMODE_NOT_VALID, 7},
        {"0x3", ERROR_AI_ADCMODE_NOT_VALID, 7}, {"", ERROR_AI_ADCMODE_NOT_VALID, 7}, {" 3", ERROR_AI_ADCMODE_NOT_VALID, 7},
        {"-", ERROR_AI_ADCMODE_NOT_VALID, 7}, {"4294967296", ERROR_AI_ADCMODE_NOT_VALID, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        channel(2).adcmode = 7;
        EXPECT_EQ(ai_rows::setter("adcmode")(0, 2, c.text), c.result);
        EXPECT_EQ(channel(2).adcmode, c.stored);
    }
}

// The elements hold numbers while the request is a name, so the setter has to translate the name
// before it searches the list.
TEST_F(AiDependentSets, InputTypeNamesInAnyLetterCase)
{
    Prop::Property& types = modeProperty(2, "InputType");
    types.elements.emplace_back(ValueVariant(3U)); // SE
    types.elements.emplace_back(ValueVariant(4U)); // DIFF
    channel(2).InputType = 3;
    EXPECT_EQ(ai_rows::setter("InputType")(0, 2, "diff"), 0);
    EXPECT_EQ(channel(2).InputType, 4U);
    EXPECT_EQ(ai_rows::setter("InputType")(0, 2, "BRHALF"), ERROR_AI_INPUTTYPE_NOT_VALID);
    EXPECT_EQ(channel(2).InputType, 4U);
}

TEST_F(AiDependentSets, ReferenceNodeEngine)
{
    // The stored range deliberately disagrees with the Square default of 10 V. If an unchanged
    // waveform still visited its dependents, RangeMax would jump from 1 to 10.
    channel(1).WaveForm = kSquare;
    channel(1).RangeMax = 1.0F; // not the Square variant's default
    channel(1).RangeMin = -1.0F;
    changed(1) = 0;
    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "Square"), 0);
    EXPECT_EQ(changed(1), 0) << "unchanged: nothing visited";
    EXPECT_EQ(channel(1).RangeMax, 1.0F);

    // RangeMax was 1 already, so the excitation going from 2.5 to the marker is what shows that
    // the dependents were visited.
    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "PATTERN0"), 0);
    EXPECT_EQ(channel(1).WaveForm, 5U) << "the aliased element's value";
    EXPECT_EQ(channel(1).RangeMax, 1.0F) << "range to the Sine variant's default";
    EXPECT_EQ(channel(1).Excitation, kNotUsedFloat) << "no default: unused";
    EXPECT_EQ(channel(1).ExcitationUnit, kNotUsedCode);
    EXPECT_EQ(channel(1).iirfilter_val, 100.0F);
    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "PATTERN1"), ERROR_AO_WAVEFORM_NOT_VALID);
    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "Sinus"), ERROR_AO_WAVEFORM_NOT_VALID);

    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "Square"), 0);
    EXPECT_EQ(channel(1).RangeMax, 10.0F) << "the Square variant's default";

    // The marker in the channel is tested before the property is looked up. Channel 1's mode has
    // no AutoRanging or OutputValueType either, yet the not-used code comes back; channel 0, with
    // 0 stored, gets as far as the lookup and returns ERR_INTERNAL_ERROR.
    channel(1).WaveForm = kNotUsedCode;
    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "Sine"), ERROR_AO_WAVEFORM_NOT_USED);
    channel(1).AutoRanging = kNotUsedCode;
    EXPECT_EQ(ai_rows::setter("AutoRanging")(0, 1, "True"), WARNING_AI_AUTORANGING_NOT_USED);
    channel(1).firfilter_advantialiasing = kNotUsedCode;
    EXPECT_EQ(ai_rows::setter("firfilter_advantialiasing")(0, 1, "Manual"), ERROR_AI_AUTORANGING_NOT_USED);
    channel(1).OutputValueType = kNotUsedCode;
    EXPECT_EQ(ai_rows::setter("OutputValueType")(0, 1, "AVG"), WARNING_AO_OUTPUT_VALUE_TYPE_NOT_USED);
    channel(0).OutputValueType = 0;
    EXPECT_EQ(ai_rows::setter("OutputValueType")(0, 0, "AVG"), ERR_INTERNAL_ERROR) << "no such property";
}

// Dependents run in the order range, Excitation, iirfilter_val. The first one fails, the others
// still run, and the first error is the one returned. The waveform is stored before them and is
// not taken back.
TEST_F(AiDependentSets, ADependentErrorIsNotHiddenByALaterSuccess)
{
    // The Sine variant's range may not be set.
    setAttribute(modeProperty(1, "range Unit='V' Type='S'"), "Config", "derived");
    channel(1).WaveForm = kSquare;
    EXPECT_EQ(ai_rows::setter("WaveForm")(0, 1, "Sine"), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(channel(1).WaveForm, kSine) << "the value itself stays";
    EXPECT_EQ(channel(1).iirfilter_val, 100.0F) << "later dependents are still set";
}

// A property whose setter sets itself again, as two properties that refer to each other would.
int loopDepth = 0;
int maxLoopDepth = 0;
int32_t setLoop(int32_t board, int32_t channel, const std::string&)
{
    // Counted up on the way in and down on the way out, so 0 at the end shows that each nested
    // call has returned.
    ++loopDepth;
    maxLoopDepth = std::max(maxLoopDepth, loopDepth);
    const int32_t result = setDependentProperty(aiChannelTarget(board, channel), "Loop", "again");
    --loopDepth;
    return result;
}

TEST_F(AiDependentSets, ACircleOfReferencesEndsWithAnError)
{
    static const std::array<PropHandlerEntry, 2> loopTable {{
        {{1, kListPassed, nullptr, kListPassed, nullptr, &setLoop}, {}, "Loop", false, false},
        {},
    }};
    // Uses the same number 2 as the fixture's table, so that "Loop" is found for the length of
    // this test.
    ScopedPropHandlerTable loop(2, loopTable);
    // setLoop is entered eight times. The dependent set requested by the eighth call is refused,
    // and its error travels back unchanged through all the levels.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Loop", "first"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(maxLoopDepth, 8) << "the request itself and seven nested sets";
    EXPECT_EQ(loopDepth, 0);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Loop", "first"), ERR_INTERNAL_ERROR)
        << "the count starts again with the next request";
}

} // namespace ai_dependent_sets_test
