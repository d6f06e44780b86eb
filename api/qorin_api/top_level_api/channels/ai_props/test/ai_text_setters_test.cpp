/*
 * Checks how a text is read before the property's value check sees it: as a word, an integer, a
 * float or a number with a unit. The constructor lists for channel 0 the very numbers the readings
 * should give, so the stored member shows what the reading produced. The tests then compare the
 * result code and the member, which starts from a value the reading cannot give. In the numeric
 * codes used here, a refused text answers a positive number, while an adjusted value and a
 * not-used member answer a negative one.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_fir_length_setter.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"
#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ai_text_setters_test {

using namespace ai_setter_test;

using Record = tagBOARD_AI_CHANNEL_PROP;
using TextSetter = int32_t (*)(int32_t, int32_t, const std::string&);

class AiTextSetters : public ::testing::Test, public qn_testing::AiModeBoard {
protected:
    AiTextSetters()
    {
        // Each integer property lists the values the cases expect to arrive, PARAM_NOT_KNOWN
        // included, so that what arrives is what is stored.
        const struct {
            const char* name;
            std::initializer_list<uint32_t> values;
        } integers[] = {
            {"OutputMode", {1, kNotKnownCode}},
            {"Direction", {0}},
            {"sourcechannel_a", {0x7ffffc00}},
            {"SampleRateDivider", {12, -3U}},
            {"iirfilterdelaycompensationenabled", {1}},
            {"firfilter_length", {2, 64}},
            {"firfilter_skipper_1", {4}},
        };
        for (const auto& property : integers)
            for (const uint32_t value : property.values)
                modeProperty(0, property.name).elements.emplace_back(ValueVariant(value));
        // These two are listed as floats, since their setters read a float and not an integer.
        modeProperty(0, "fullscalegain").elements.emplace_back(ValueVariant(1.5F));
        modeProperty(0, "SmallRangeSampleCount").elements.emplace_back(ValueVariant(8.0F));
        // The wave form selects the duty cycle's variant.
        Prop::Property& waveForm = modeProperty(0, "WaveForm");
        // Names the nodes that have a variant for each wave form. The wave form's element 1 has
        // the Type "Square", and so has the node "DutyCycle Square"; that shared word links the
        // two.
        setAttribute(waveForm, "ReferenceNode", "DutyCycle;Symmetry");
        IDElement square {ValueVariant(uint32_t {1})};
        *square.attributes["Type"] = ValueVariant("Square");
        waveForm.elements.push_back(square);
        Prop::Property& duty = modeProperty(0, "DutyCycle Square");
        setAttribute(duty, "Type", "Square");
        setAttribute(duty, "Unit", "%");
        setAttribute(duty, "ProgMin", "0");
        setAttribute(duty, "ProgMax", "100");
        // Selects element 1 and through it the Square variant; the duty cycle limits of 0 to 100 %
        // are reached by this route.
        channel(0).WaveForm = 1;
    }
};

// Words and integers are read by different rules. OutputMode takes words, so "1" arrives as the
// not-known code, which is listed and hence stored. SampleRateDivider takes the leading integer,
// so "  12abc" gives 12, while "twelve" gives no number and leaves the 5 in place. The FIR length
// tries words first: "1M" arrives as the word's code 2 and not as the number 1.
TEST_F(AiTextSetters, ReadingsReachTheEngine)
{
    const struct {
        const char* what;
        TextSetter setter;
        const char* text;
        // A function rather than a member pointer, because the skipper cases read one element of
        // an array.
        std::function<uint32_t(const Record&)> member;
        int32_t result;
        uint32_t stored; // starting from 5
    } cases[] = {
        {"word of the kind", ai_rows::setter("OutputMode"), "highresolution",
         [](const Record& r) { return r.OutputMode; }, 0, 1},
        {"a number is no word", ai_rows::setter("OutputMode"), "1", [](const Record& r) { return r.OutputMode; }, 0,
         kNotKnownCode},
        {"word of its own kind first", ai_rows::setter("Direction"), "Input",
         [](const Record& r) { return r.Direction; }, 0, 0},
        {"word of every kind", ai_rows::setter("sourcechannel_a"), "PARAM_NOT_USED",
         [](const Record& r) { return r.sourcechannel_a; }, 0, 0x7ffffc00},
        {"integer with blanks and a tail", ai_rows::setter("SampleRateDivider"), "  12abc",
         [](const Record& r) { return r.SampleRateDivider; }, 0, 12},
        {"negative integer", ai_rows::setter("SampleRateDivider"), "-3",
         [](const Record& r) { return r.SampleRateDivider; }, 0, -3U},
        {"letters", ai_rows::setter("SampleRateDivider"), "twelve",
         [](const Record& r) { return r.SampleRateDivider; }, 126311, 5},
        {"word for an integer", ai_rows::setter("iirfilterdelaycompensationenabled"), "True",
         [](const Record& r) { return r.iirfilterdelaycompensationenabled; }, 0, 1},
        {"a word that looks like a number", &SetChannelPropAiFIRTapsLength_Str, "1M",
         [](const Record& r) { return r.firfilter_length; }, 0, 2},
        {"length unreadable", &SetChannelPropAiFIRTapsLength_Str, "long",
         [](const Record& r) { return r.firfilter_length; }, 124811, 0},
        {"length refused without a store", &SetChannelPropAiFIRTapsLength_Str, "100",
         [](const Record& r) { return r.firfilter_length; }, 0, 0},
        {"skipper of stage 1", ai_rows::setter("firfilter_skipper_1"), "4",
         [](const Record& r) { return r.firfilter_skipper[1]; }, 0, 4},
        {"skipper unreadable", ai_rows::setter("firfilter_skipper_2"), "x",
         [](const Record& r) { return r.firfilter_skipper[2]; }, 124811, 5},
    };
    for (const auto& c : cases) {
        Record& stored = channel(0);
        // None of the properties lists 5, so a 5 read back means that nothing was stored.
        stored.OutputMode = stored.Direction = stored.sourcechannel_a = stored.SampleRateDivider = 5;
        stored.iirfilterdelaycompensationenabled = stored.firfilter_length = 5;
        // The number in the property name is the index: firfilter_skipper_1 writes element 1. The
        // constructor builds no node for firfilter_skipper_2, yet "x" answers the reading's own
        // code, so the text is read before a node is needed.
        stored.firfilter_skipper = {5, 5, 5, 5};
        EXPECT_EQ(c.setter(0, 0, c.text), c.result) << c.what;
        // The FIR length ends at 0 after both "long" and "100", although the first answers 124811
        // and the second 0; the other members keep their 5 when the text cannot be read.
        EXPECT_EQ(c.member(stored), c.stored) << c.what;
    }
    // The length's work value never holds the member's not-used marker.
    channel(0).firfilter_length = 0x7ffffc00;
    // The marker in the member does not stop this setter, unlike the duty cycle below: 64 is
    // listed and replaces it.
    EXPECT_EQ(SetChannelPropAiFIRTapsLength_Str(0, 0, "64"), 0);
    EXPECT_EQ(channel(0).firfilter_length, 64U);
}

// Each property has its own code for a text that holds no number, 125011 for the gain and 126211
// for the sample count. Channel 1 was given no properties, so there even a readable "8" fails at
// the lookup.
TEST_F(AiTextSetters, FloatReadings)
{
    EXPECT_EQ(ai_rows::setter("fullscalegain")(0, 0, "1.5"), 0);
    EXPECT_EQ(channel(0).fullscalegain, 1.5F);
    EXPECT_EQ(ai_rows::setter("fullscalegain")(0, 0, "gain"), 125011);
    EXPECT_EQ(ai_rows::setter("SmallRangeSampleCount")(0, 0, "8"), 0);
    EXPECT_EQ(channel(0).SmallRangeSampleCount, 8.0F);
    EXPECT_EQ(ai_rows::setter("SmallRangeSampleCount")(0, 0, "many"), 126211);
    EXPECT_EQ(ai_rows::setter("SmallRangeSampleCount")(0, 1, "8"), ERR_INTERNAL_ERROR) << "no node";
}

// The unit must be the node's: "50 %" passes with or without the blank, while a bare "50" and "50
// V" are refused and leave 10 %. A number outside the limits is clamped, so 150 % is stored as 100
// % and answers -125608.
TEST_F(AiTextSetters, ValuesWithUnits)
{
    // Refers to the channel's own scalar, so writing it sets the start of a case and reading it
    // shows what the setter stored.
    Scalar& duty = channel(0).DutyCycle;
    const struct {
        const char* text;
        int32_t result;
        float value; // starting from 10 %
    } cases[] = {
        {"50 %", 0, 50.0F},
        {"50%", 0, 50.0F},
        {"150 %", -125608, 100.0F},
        {"50", 125607, 10.0F},
        {"Off", 125607, 10.0F}, // the plain unit matches no node's unit
        {"On", 125607, 10.0F},
        {"50 V", 125607, 10.0F},
    };
    for (const auto& c : cases) {
        duty = {10.0F, kPercentUnit};
        EXPECT_EQ(ai_rows::setter("DutyCycle")(0, 0, c.text), c.result) << c.text;
        EXPECT_EQ(duty.value, c.value) << c.text;
        EXPECT_EQ(duty.unit, kPercentUnit) << c.text;
    }
    duty.value = kNotUsedFloat;
    // The text could not be read either, but the code is that of the not-used member, so the
    // marker is tested before the text.
    EXPECT_EQ(ai_rows::setter("DutyCycle")(0, 0, "unreadable"), -125606);
    // The constructor builds no node for Symmetry or OutputValueWindow; a number without a unit
    // and an unreadable text both get the property's own refusal code.
    EXPECT_EQ(ai_rows::setter("Symmetry")(0, 0, "50"), 126007);
    EXPECT_EQ(ai_rows::setter("OutputValueWindow")(0, 0, "x"), 125007);
}

} // namespace ai_text_setters_test
