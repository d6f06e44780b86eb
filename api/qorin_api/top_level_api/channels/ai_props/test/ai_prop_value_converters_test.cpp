/*
 * Checks how an AI property's value and unit are turned into text that the dependent setters can
 * read. The property name selects a converter from a dictionary, and a name without an entry still
 * gets a plain rendering.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_converters.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_prop_value_converters_test {

const ValueVariant kNoUnit;

TEST(AiPropValueText, ConverterTableHasEveryEntry)
{
    const auto& dictionary = chprop_util::getAiVVConvDict();
    EXPECT_EQ(dictionary.size(), 26U);
    for (const char* name : {"range", "shuntresistance", "OutputValueWindowType", "hpiirfilter_val",
                             "firfilter_delaycompensation", "firfilter_skipper_2", "firfilter_length"})
        EXPECT_EQ(dictionary.count(name), 1U) << name;
    // It has no converter of its own, yet the cases below expect "0.5 V" for it, so the general
    // rendering must keep working.
    EXPECT_EQ(dictionary.count("inputoffset"), 0U);
}

TEST(AiPropValueText, TextsAsTheDependentSettersReadThem)
{
    const ValueVariant hertz("Hz");
    const ValueVariant volt("V");
    const struct {
        const char* property;
        ValueVariant value;
        // Holds a reference: the temporary "mA" below lives as long as the array because brace
        // initialisation extends its lifetime.
        const ValueVariant& unit;
        std::string text;
    } cases[] = {
        {"firfilter_length", ValueVariant(64U), hertz, "64 Hz"},
        {"firfilter_length", ValueVariant(64U), kNoUnit, "64"},
        {"inputoffset", ValueVariant(0.5F), volt, "0.5 V"},
        {"inputoffset", ValueVariant("Auto"), volt, "Auto"},
        {"Excitation", ValueVariant(2.5F), volt, "2.5 V"},
        {"Excitation", ValueVariant(10.0F), ValueVariant("mA"), "10 mA"},
        {"Excitation", ValueVariant(2147480064.0F), volt, "Off"},
        {"InputType", ValueVariant(2U), kNoUnit, "Input"},
        {"OutputValueType", ValueVariant(1U), kNoUnit, GetAIEnumText(1, 0x500000)},
        {"WaveForm", ValueVariant(1U), kNoUnit, GetAIEnumText(1, 0x800000)},
        {"range", ValueVariant(10.0F), volt, "10V"},
        {"RANGE", ValueVariant(10.0F), volt, "10V"},
        {"range", ValueVariant(ValueSpan {10.0F, -10.0F}), volt, ValueVariant(ValueSpan {10.0F, -10.0F}).toString() + "V"},
        {"range", ValueVariant(2147480576.0F), volt, "auto"},
        {"range", ValueVariant(2147482624.0F), kNoUnit, "PARAM_NOT_USED"},
        {"shunttype", ValueVariant(1U), kNoUnit, GetAIEnumText(1, 0x70000)},
        {"shunttype", ValueVariant(999U), kNoUnit, ""},
        {"hpiirfilter_val", ValueVariant(2147480064.0F), hertz, "Off"},
    };
    // Range joins number and unit without a space, "10V", unlike "0.5 V". Reserved numbers become
    // words and drop the unit: 2147480064 reads "Off" and 2147480576, for range, "auto". An enum
    // value without a text, 999, gives an empty string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(chprop_util::getAiPropValueText(c.value, c.unit, c.property), c.text);
    }
    // Some expected texts come from this same dictionary, so these checks keep an empty lookup
    // from matching an empty result.
    EXPECT_EQ(GetAIEnumText(1, 0x70000), std::string("External"));
    EXPECT_NE(GetAIEnumText(1, 0x500000), std::string());
    EXPECT_NE(GetAIEnumText(1, 0x800000), std::string());
}

} // namespace ai_prop_value_converters_test
