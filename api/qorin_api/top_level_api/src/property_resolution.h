#pragma once

// Values quantized to a property's declared resolution, values of referenced properties, and
// the default settings of a mode applied through the text parameter interface.

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/units/rational_scalar.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The value as whole steps of the property's "Resolution" in its "ResolutionUnit" (both
// attribute names ignoring case). A property without either attribute is refused with
// std::invalid_argument; a zero or unreadable step raises boost::bad_rational.
QuantizedValue quantizeByResolution(const Prop::Property* property, const RationalScalar& value);

// The value as whole steps of the property's "Resolution" read as a float. A property without
// "Resolution" is refused with std::invalid_argument rather than answering zero steps; a
// resolution that prints as zero raises boost::bad_rational.
QuantizedFloat readResolution(const Prop::Property* property, const float& value);

// For each name of the list, in order: the variant of that name in map that applies for this
// value of property (an empty property when none does), handed to the callback with the
// settings record. Answers 0.
template <class Settings>
int32_t forEachReferencedValue(
    Settings& settings, const std::string& list, const Prop::Property* property, int32_t value, const PropertyMap* map,
    const std::function<void(const Prop::Property&, Settings&, const std::string&)>& callback)
{
    for (const std::string& name : prop_util::splitReferenceList(list)) {
        Prop::Property referenced;
        prop_util::makeReferenceValueInt(referenced, property, value, map, name.c_str());
        callback(referenced, settings, name);
    }
    return 0;
}

// Sets each "Setting" element's "Item" of the target "BoardID<board>/<Path>" to its text,
// through the text parameter interface, and folds the results with combineResult. Every
// setting is tried.
int32_t applyDefaultSettings(int32_t boardNo, const pugi::xpath_node_set& nodes);
