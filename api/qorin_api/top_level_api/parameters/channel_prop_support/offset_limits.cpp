/*
 * Each limit is looked up by name in two attribute maps, the second tried first, and ends up as a
 * float in the caller's record. The offsets are stored as plain numbers, while the two amplitudes
 * depend on a companion unit attribute and are converted to the base unit first. Both paths share
 * the same two readers, which write their output even when the lookup finds nothing.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/offset_limits.h"

#include "qorin_api/units/scalar.h"

namespace offset_limits_detail {

// The attribute from second when it holds it, else from first; null when neither does.
const ValueVariant* attributeOf(const AttributeMap* first, const AttributeMap* second, const char* name)
{
    if (second != nullptr)
        if (const ValueVariant* value = second->find(name))
            return value;
    return first != nullptr ? first->find(name) : nullptr;
}

// Leaves *field alone unless the unit attribute names a real unit, so the caller's default
// survives. A value of 500 with "mV" stores 0.5. Value and unit are looked up independently, so
// each may come from a different map.
void readAmplitude(float* field, const AttributeMap* first, const AttributeMap* second, const char* name,
                   const char* unitName)
{
    float value = 0.0F;
    int32_t unit = UNIT_INVALID;
    readFloatAttribute(&value, first, second, name);
    readUnitAttribute(&unit, first, second, unitName);
    if (unit != UNIT_INVALID && unit != UNIT_PLAIN)
        *field = Scalar {value, unit}.toBaseUnit().value;
}

} // namespace offset_limits_detail

using namespace offset_limits_detail;

int32_t readFloatAttribute(float* out, const AttributeMap* first, const AttributeMap* second, const char* name)
{
    const ValueVariant* value = attributeOf(first, second, name);
    *out = value != nullptr ? value->getF() : 0.0F;
    return 0;
}

int32_t readUnitAttribute(int32_t* unit, const AttributeMap* first, const AttributeMap* second, const char* name)
{
    const ValueVariant* value = attributeOf(first, second, name);
    *unit = value != nullptr ? unitCodeFromName(value->toString()) : UNIT_INVALID;
    return 0;
}

int32_t getOffsetLimits(OffsetLimits* out, const AttributeMap* first, const AttributeMap* second)
{
    // An absent offset is written as 0.0 here, so earlier contents of these six fields are lost.
    readFloatAttribute(&out->MinInputOffset, first, second, "MinInputOffset");
    readFloatAttribute(&out->MaxInputOffset, first, second, "MaxInputOffset");
    readFloatAttribute(&out->MinOutputOffset, first, second, "MinOutputOffset");
    readFloatAttribute(&out->MaxOutputOffset, first, second, "MaxOutputOffset");
    readFloatAttribute(&out->MinTotalOffset, first, second, "MinTotalOffset");
    readFloatAttribute(&out->MaxTotalOffset, first, second, "MaxTotalOffset");
    readAmplitude(&out->AmplRangeMin, first, second, "AmplRangeMin", "AmplRangeMinUnit");
    readAmplitude(&out->AmplRangeMax, first, second, "AmplRangeMax", "AmplRangeMaxUnit");
    return 0;
}
