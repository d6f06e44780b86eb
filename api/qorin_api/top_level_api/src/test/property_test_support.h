#pragma once

#include "qorin_api/model/property_tree/prop_tree.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace property_test {

// A property with text attributes, as the XML readers store them.
inline Prop::Property withAttributes(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    Prop::Property property;
    for (const auto& [name, value] : attributes)
        property.getAttributes().emplace(name, ValueVariant(value));
    return property;
}

// Adds a permitted value "ID<id>".
inline void addElement(Prop::Property& property, uint32_t id, ValueVariant value)
{
    AttributeMap attributes;
    attributes.emplace("ID", ValueVariant(id));
    property.getElements().emplace_back(std::move(value), std::move(attributes));
}

} // namespace property_test
