#pragma once

// The text a dependent property's own setter accepts for a value of the property document, as
// if a client had sent it: the input type and the reference-node setters set dependent
// properties again from their defaults this way.

#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <map>
#include <string>

namespace chprop_util {

// (element value, the property's "Unit" attribute or None) -> text.
using AiVVConverter = std::string (*)(const ValueVariant& value, const ValueVariant& unit);
using AiVVConvDict = std::map<std::string, AiVVConverter, AttributeNameLess>;

// Property name (any letter case) -> converter of the properties with a text form of their
// own; 26 entries, built on the first call, only read afterwards.
const AiVVConvDict& getAiVVConvDict();

// The property's converter applied to the value, else defaultAiPropValueText.
std::string getAiPropValueText(const ValueVariant& value, const ValueVariant& unit, const std::string& propertyName);

} // namespace chprop_util

// A number with a unit text as "<number> <unit>", anything else as its own text.
std::string defaultAiPropValueText(const ValueVariant& value, const ValueVariant& unit);
