#pragma once

// The allowed values of an AI setting that another setting decides: a property of the mode, or
// the variant that the referencing property's value selects, or a node built from an
// attribute of the controlling property's elements (the bridge resistances of the input type).

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>

// The mode's property of that name, else the variant that the current value of the property
// whose "ReferenceNode" lists it selects; an empty property otherwise ("Mode props not found"
// logged when the mode has no properties).
Prop::Property findPropertyGenericDependentNode(int nBoardNo, int nChannelNo, const char* name);

// With a "ReferenceNode" on the controlling property, the variant of name it selects for the
// value; otherwise a node of the converted values of the attribute name on the controlling
// elements equal to value, the first one its default.
using ElementValueConverter = ValueVariant (*)(const ValueVariant&);
Prop::Property makeDependentNode(const Prop::Property& controlling, uint32_t value, const PropertyMap* modeProperties,
                                 const char* name, ElementValueConverter converter);

// "Off" and "Auto" as their codes, a whole number text as itself, anything else
// PARAM_NOT_KNOWN; a float.
ValueVariant toFloatElementValue(const ValueVariant& value);
