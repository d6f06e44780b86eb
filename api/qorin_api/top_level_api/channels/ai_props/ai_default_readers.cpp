/*
 * Looks up defaults in the board's property document and converts them to the integer, float or
 * number-with-unit forms of the stored channel record. The two getChannelPropDefault readers also
 * pass that record to the search, so the settings a default depends on must be stored before it is
 * read. Amplitude, offset and shunt target instead pick among properties of the same prefix by
 * unit name. Two functions write the record: SetChannelPropAiRangeUnit raises the change flag with
 * its store, while setSensorSupplyDefault leaves the flag to its caller.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_default_readers.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <cstdlib>

namespace ai_default_readers {

constexpr Scalar kNotUsedPlain {ai_channel_access::kNotUsedFloat, UNIT_PLAIN};

// The default element of the property or of its variant for the stored record; null for none.
const IDElement* defaultElement(Prop::Board* board, int channel, const char* modeName,
                                const tagBOARD_AI_CHANNEL_PROP& stored, const char* name)
{
    // The stored record selects the variant, so the same name can yield another default once a
    // setting it depends on has changed.
    return prop_util::getDefaultElement(
        prop_util::findAIChannelModeProperty(board, channel, PropChannelAI, modeName, &stored, name));
}

// A "Default" that, read as an integer, indexes one of the property's elements.
bool hasDefaultIndex(const Prop::Property& property)
{
    const ValueVariant* index = property.getAttributes().find("Default");
    if (index == nullptr)
        return false;
    const std::string text = index->toString();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The comparison of the pointers rejects a text without a leading number; characters after the
    // number are ignored. With three elements the indices 0 to 2 pass, while 3 and -1 fail.
    return end != text.c_str() && value >= 0 && static_cast<size_t>(value) < property.getElements().size();
}

} // namespace ai_default_readers

uint32_t getChannelPropDefaultInt(Prop::Board* board, int channel, const char* modeName,
                                  const tagBOARD_AI_CHANNEL_PROP& stored, const char* name)
{
    const IDElement* element = ai_default_readers::defaultElement(board, channel, modeName, stored, name);
    // The fallback is the same number as the float one below: 0x7ffffc00 is 2147482624.
    return element != nullptr ? element->getValue().toDW() : ai_channel_access::kNotUsedCode;
}

float getChannelPropDefaultFloat(Prop::Board* board, int channel, const char* modeName,
                                 const tagBOARD_AI_CHANNEL_PROP& stored, const char* name)
{
    const IDElement* element = ai_default_readers::defaultElement(board, channel, modeName, stored, name);
    return element != nullptr ? element->getValue().getF() : ai_channel_access::kNotUsedFloat;
}

// Writes nothing when no destination is set. For an integer destination the value must fit int32
// after truncation: 2.9 becomes 2, and the not-used marker 2147482624.0 still fits and becomes
// 0x7ffffc00, so it survives the conversion.
void assignDefaultFromFloat(DefaultTarget* target, const float* value)
{
    if (target->asInt != nullptr)
        *target->asInt = static_cast<int32_t>(*value);
    else if (target->asFloat != nullptr)
        *target->asFloat = *value;
    else if (target->asScalar != nullptr)
        *target->asScalar = {*value, UNIT_PLAIN};
}

// The destinations treat large values differently: 0xffffffff becomes -1 as an integer but
// 4294967296.0 as a float, which cannot hold 4294967295 exactly.
void assignDefaultFromUInt(DefaultTarget* target, const uint32_t* value)
{
    if (target->asInt != nullptr)
        *target->asInt = static_cast<int32_t>(*value);
    else if (target->asFloat != nullptr)
        *target->asFloat = static_cast<float>(*value);
    else if (target->asScalar != nullptr)
        *target->asScalar = {static_cast<float>(*value), UNIT_PLAIN};
}

void setSensorSupplyDefault(Prop::Board* board, const PropertyMap& modeProperties, int channel,
                            const std::string& modeName, tagBOARD_AI_CHANNEL_PROP& stored)
{
    // The blank at the end of the prefix restricts the search to names that continue after the
    // word, as those with a unit do.
    const PropertyMap candidates =
        prop_util::getChannelModePropertiesWithPrefix(board, channel, PropChannelAI, modeName, "SensorSupply ");
    for (const auto& [name, property] : candidates) {
        if (!ai_default_readers::hasDefaultIndex(property))
            continue;
        // The number comes from modeProperties, the unit from the board document by mode name, so
        // both arguments must describe the same mode or value and unit would not belong together.
        const float value = prop_util::getDefaultValue(modeProperties, name).getF();
        const ValueVariant* unit =
            prop_util::getChannelModeAttribute(board, channel, PropChannelAI, modeName, name, "Unit");
        if (unit != nullptr)
            stored.SensorSupply = {value, unitCodeFromName(unit->toString())};
        // The first candidate with a usable default decides, even if it has no unit; later
        // candidates are not tried.
        return;
    }
    // Reached only when no candidate had a usable default, so a supply from an earlier mode does
    // not linger in the record.
    stored.SensorSupply = {ai_channel_access::kNotUsedFloat, static_cast<int32_t>(0xffffffffu)};
}

std::pair<Scalar, Scalar> GetAmplitudeOffsetValueUnits(const PropertyMap& modeProperties, int32_t unit)
{
    using ai_channel_access::propertyNameWithUnit;
    const std::string text = ai_channel_access::unitText(unit);
    const IDElement* amplitude =
        prop_util::getDefaultElement(modeProperties, propertyNameWithUnit(modeProperties, channelpropai::aiamplitude,
                                                                          text));
    const IDElement* offset =
        prop_util::getDefaultElement(modeProperties, propertyNameWithUnit(modeProperties, channelpropai::aioffset,
                                                                          text));
    // One missing default discards the other too, so the caller gets either a matching pair or two
    // markers. Testing the amplitude alone is therefore enough to tell the cases apart.
    if (amplitude == nullptr || offset == nullptr)
        return {ai_default_readers::kNotUsedPlain, ai_default_readers::kNotUsedPlain};
    return {Scalar {amplitude->getValue().getF(), unit}, Scalar {offset->getValue().getF(), unit}};
}

Scalar getShuntTargetDefault(const PropertyMap& modeProperties, int32_t excitationUnit)
{
    // An excitation unit of 0x21003 leads to target unit 0x60000 and one of 0x10000 to 0x50000;
    // the name of that code then selects the property.
    const int32_t target = ai_channel_access::shuntTargetUnit(static_cast<uint32_t>(excitationUnit));
    const std::string name =
        ai_channel_access::propertyNameWithUnit(modeProperties, channelpropai::aishunttarget,
                                                ai_channel_access::unitText(target));
    const IDElement* element = prop_util::getDefaultElement(modeProperties, name);
    if (element == nullptr)
        return ai_default_readers::kNotUsedPlain;
    // The null return above must stay ahead of this line: find gives end() for an absent name, and
    // that must not be dereferenced.
    const ValueVariant* unit = prop_util::getAttribute(&modeProperties.find(name)->second, "Unit");
    if (unit == nullptr)
        return ai_default_readers::kNotUsedPlain;
    return {element->getValue().getF(), unitCodeFromName(unit->toString())};
}

int32_t SetChannelPropAiRangeUnit(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* requested)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    QorinDeviceRecord* record = deviceRecord(nBoardNo);
    Prop::Board* properties = PropCall(nBoardNo, nChannelNo).document();
    const auto unit = static_cast<int32_t>(requested->rangeunit);
    const Prop::Property range = prop_util::getChannelModePropertyWithUnit(
        properties, nChannelNo, PropChannelAI, GetChannelModeName(record, nChannelNo,
                                                                  PropChannelAI), channelpropai::airange, unit);
    const ValueVariant* attribute = prop_util::getAttribute(&range, "Unit");
    if (attribute == nullptr)
        return ERROR_AI_UNIT_NOT_VALID;
    // The number 1 is only a probe: the converted value is dropped and just its validity counts,
    // which tells whether the requested unit can be expressed in the property's unit.
    if (!Scalar {1.0F, unit}.convertTo(unitCodeFromName(attribute->toString())).isValid())
        return ERROR_AI_UNIT_NOT_VALID;
    tagBOARD_AI_CHANNEL_PROP& stored = record->m_ai_channels[static_cast<size_t>(nChannelNo)];
    // The flag is raised only for a real change, so repeating the stored unit does not mark the
    // channel for an update. No other member is touched, the range value included.
    if (requested->rangeunit != stored.rangeunit) {
        record->m_ai_update[static_cast<size_t>(nChannelNo)].changed = 1;
        stored.rangeunit = requested->rangeunit;
    }
    return 0;
}
