/*
 * Turns a value of the property document and its unit into the text that the property's own setter
 * reads. getAiPropValueText looks the property name up in a dictionary built from kConverters and
 * calls the converter found there, or defaultAiPropValueText when the name has no row. The
 * converters share one signature, so those that need no unit still receive it and ignore it. The
 * only shared state is that dictionary, which is filled on first use and handed out by const
 * reference.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_converters.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_word_kinds.h"
#include "qorin_api/units/scalar_text.h"

#include <array>
#include <cmath>
#include <utility>

namespace ai_prop_value_converters {

// The table row fixes the kind at compile time, so one template serves the enumeration rows while
// each instance still fits the plain function pointer AiVVConverter. The unit is ignored.
template <int32_t Kind>
std::string enumerationText(const ValueVariant& value, const ValueVariant&)
{
    // The kind "any" looks the value up as a whole code.
    constexpr int32_t lookupKind = Kind == kAiKindAny ? 0 : Kind;
    return GetAIEnumText(static_cast<int32_t>(value.getDW()), lookupKind);
}

// Drops the unit, unlike the default converter: 0.5 gives "0.5" whatever the unit is. With kind 0
// only the words shared by every kind can replace the number.
std::string highPassIirText(const ValueVariant& value, const ValueVariant&)
{
    return FormatAIPropValue(0, value.getF());
}

// The excitation setter takes a value with its unit only; a marker is written as its word.
std::string excitationText(const ValueVariant& value, const ValueVariant& unit)
{
    // The kind is tested first, so getF is read here only from a value that holds a float. A
    // marker must not reach the default converter, which would append the unit to it.
    if (value.kind() == ValueVariant::F && isSpecialValue(value.getF()))
        return FormatAIPropValue(0, value.getF());
    return defaultAiPropValueText(value, unit);
}

// A range keeps its own units; a bare number or range takes the property's unit, written
// without a blank ("10V", "-10..10V"). Markers are written as their words.
std::string rangeText(const ValueVariant& value, const ValueVariant& unit)
{
    const double first = value.getSpan().high;
    // The codes below are multiples of 256 just under 2^31, where neighbouring floats lie 128
    // apart, so they survive storage as a float and can be compared exactly. They are tested
    // before the text is built, or a marker would come out as a number with a unit.
    const uint32_t code = std::isnan(first) ? 0 : aiValueCode(first);
    switch (code) {
    case 0x7ffff100:
        return "on";
    case 0x7ffff200:
        return "off";
    case 0x7ffff400:
        return "auto";
    case 0x7ffff800:
        return "PARAM_NOT_KNOWN";
    case 0x7ffffc00:
        return "PARAM_NOT_USED";
    default:
        break;
    }
    const std::string text = value.toString();
    bool ok = false;
    const auto [low, high] = parseScalarRange(text, nullptr, &ok);
    if (ok && low.isValid() && high.isValid())
        return text;
    return text + unit.toString();
}

struct ConverterRow {
    const char* name;
    chprop_util::AiVVConverter converter;
};

// The size must equal the number of rows: with fewer rows the rest would hold null names, from
// which the dictionary cannot build its string keys. A row naming defaultAiPropValueText gives the
// same text as a missing row in getAiPropValueText, but makes the name findable in the dictionary.
constexpr std::array<ConverterRow, 26> kConverters {{
    {channelpropai::airange, &rangeText},
    {channelpropai::aishuntresistance, &defaultAiPropValueText},
    {channelpropai::aishunttype, &enumerationText<0x70000>},
    {channelpropai::aioutputvaluewindowtype, &enumerationText<0x600000>},
    {channelpropai::aioutputvaluewindow, &defaultAiPropValueText},
    {channelpropai::aidutycycle, &defaultAiPropValueText},
    {channelpropai::aisymmetry, &defaultAiPropValueText},
    {channelpropai::aihpiirfilter_val, &highPassIirText},
    {channelpropai::aihpfilter_val, &defaultAiPropValueText},
    {channelpropai::aiexcitation, &excitationText},
    {channelpropai::aifirfilter_type, &enumerationText<0x100000>},
    {channelpropai::aifirfilter_delaycompensation, &enumerationText<kAiKindAny>},
    {channelpropai::aifirfilter_lowcutofffreq_0, &defaultAiPropValueText},
    {channelpropai::aifirfilter_lowcutofffreq_1, &defaultAiPropValueText},
    {channelpropai::aifirfilter_lowcutofffreq_2, &defaultAiPropValueText},
    {channelpropai::aifirfilter_highcutofffreq_0, &defaultAiPropValueText},
    {channelpropai::aifirfilter_highcutofffreq_1, &defaultAiPropValueText},
    {channelpropai::aifirfilter_highcutofffreq_2, &defaultAiPropValueText},
    {channelpropai::aifirfilter_skipper_0, &defaultAiPropValueText},
    {channelpropai::aifirfilter_skipper_1, &defaultAiPropValueText},
    {channelpropai::aifirfilter_skipper_2, &defaultAiPropValueText},
    {channelpropai::aifirfilter_window, &enumerationText<0xF0000>},
    {channelpropai::aifirfilter_length, &defaultAiPropValueText},
    // Enumerations whose setters take their names, not their codes.
    {channelpropai::aiinputtype, &enumerationText<ai_word_kinds::kInputType>},
    {channelpropai::aioutputvaluetype, &enumerationText<ai_word_kinds::kOutputValueType>},
    {channelpropai::aiwaveform, &enumerationText<ai_word_kinds::kWaveForm>},
}};

} // namespace ai_prop_value_converters

std::string defaultAiPropValueText(const ValueVariant& value, const ValueVariant& unit)
{
    // Both tests matter: a value that is already text is passed on without the unit, and a number
    // whose property has no "Unit" attribute gets no trailing blank.
    if (value.isNumeric() && unit.isStr())
        return value.toString() + " " + unit.toString();
    return value.toString();
}

namespace chprop_util {

const AiVVConvDict& getAiVVConvDict()
{
    // The language runs this initialiser once, even when several threads make the first call
    // together, and the returned reference stays valid until static objects are destroyed.
    static const AiVVConvDict dictionary = [] {
        AiVVConvDict built;
        for (const auto& row : ai_prop_value_converters::kConverters)
            built.emplace(row.name, row.converter);
        return built;
    }();
    return dictionary;
}

std::string getAiPropValueText(const ValueVariant& value, const ValueVariant& unit, const std::string& propertyName)
{
    const AiVVConvDict& dictionary = getAiVVConvDict();
    const auto found = dictionary.find(propertyName);
    if (found != dictionary.end())
        return found->second(value, unit);
    return defaultAiPropValueText(value, unit);
}

} // namespace chprop_util
