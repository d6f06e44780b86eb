#pragma once

#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"

#include <cstdint>
#include <string>

namespace prop_util {

// The element whose "ID" attribute equals the property's "Default" attribute (as a number);
// null when the property has no default.
const IDElement* getDefaultElement(const Prop::Property* property);
// A copy of the named property's default value; None when the property or its default is absent.
ValueVariant getDefaultValue(const PropertyMap& map, const std::string& name);
// The attribute of that name, ignoring case; null when the property is null or lacks it.
const ValueVariant* getAttribute(const Prop::Property* property, const std::string& name);

// The value that the property called name in map takes when property has the integer value,
// chosen through property's "ReferenceNode" list and the variants' "Type" and "Unit".
void makeReferenceValueInt(ValueVariant& out, const Prop::Property* property, int32_t value, PropertyMap* map,
                           const char* name);

// Stand-in seam: the reference properties of the property XML core replace it. Until then
// makeReferenceValueInt asks the installed source and throws std::logic_error without one.
class IfReferenceValues {
public:
    virtual ~IfReferenceValues() = default;
    virtual void makeReferenceValueInt(ValueVariant& out, const Prop::Property* property, int32_t value,
                                       PropertyMap* map, const char* name) = 0;
};

// Returns the previous source.
IfReferenceValues* setReferenceValues(IfReferenceValues* source);

} // namespace prop_util
