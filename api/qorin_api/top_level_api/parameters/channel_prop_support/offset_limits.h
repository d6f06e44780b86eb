#pragma once

// The offset and amplitude limits of an analog range: attributes of the range property and of
// the range element chosen for the channel, the element's winning over the property's.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <limits>

struct OffsetLimits {
    // Percent of the logical range's half-span, as the document writes them.
    float MinInputOffset = 0.0F;
    float MaxInputOffset = 0.0F;
    float MinOutputOffset = 0.0F;
    float MaxOutputOffset = 0.0F;
    float MinTotalOffset = 0.0F;
    float MaxTotalOffset = 0.0F;
    // Amplifier magnitudes in the unprefixed unit of their kind; the defaults mean no limit.
    float AmplRangeMin = 0.0F;
    float AmplRangeMax = std::numeric_limits<float>::max();
};

// The six offsets (0.0 when absent from both maps); AmplRangeMin and AmplRangeMax only when
// their unit attribute ("AmplRangeMinUnit", "AmplRangeMaxUnit") names a unit, else they keep
// what the caller put there. Either map may be null. Always 0.
int32_t getOffsetLimits(OffsetLimits* out, const AttributeMap* first, const AttributeMap* second);
// The unit code that the named attribute's text names (exact letter case); UNIT_INVALID when it
// is absent from both maps or names no unit. Always 0.
int32_t readUnitAttribute(int32_t* unit, const AttributeMap* first, const AttributeMap* second, const char* name);
// The named attribute as a number (ValueVariant::getF); 0.0 when absent from both maps.
// Always 0.
int32_t readFloatAttribute(float* out, const AttributeMap* first, const AttributeMap* second, const char* name);
