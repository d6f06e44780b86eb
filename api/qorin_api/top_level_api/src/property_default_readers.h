#pragma once

// Readers of the default values of a board's property document into settings. Each exists
// for a property node and for a property map with a name. When the property has no default
// (or the default is empty) the output is left as it was.

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/units/rational_scalar.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Turns a property's default into the value to store.
class DefaultValueTransform {
public:
    virtual RationalScalar operator()(const Prop::Property* property, const RationalScalar& value) const = 0;
    virtual ~DefaultValueTransform() = default;
};

// The transform's answer for the default as an exact value; nothing is read without a
// transform. A default of another kind raises std::runtime_error "Not a rational scalar".
void readDefaultRational(const std::shared_ptr<DefaultValueTransform>& transform, const Prop::Property* property,
                         std::optional<RationalScalar>& out);
void readDefaultRational(const std::shared_ptr<DefaultValueTransform>& transform, const PropertyMap& map,
                         const std::string& name, std::optional<RationalScalar>& out);

// The exact default quantized by the property's resolution (quantizeByResolution).
void readDefaultQuantized(const Prop::Property* property, std::optional<QuantizedValue>& out);
void readDefaultQuantized(const PropertyMap& map, const std::string& name, std::optional<QuantizedValue>& out);

// The default as float, quantized by the property's resolution (readResolution).
void readDefaultQuantizedFloat(const Prop::Property* property, std::optional<QuantizedFloat>& out);
void readDefaultQuantizedFloat(const PropertyMap& map, const std::string& name, std::optional<QuantizedFloat>& out);

void readDefaultDW(const Prop::Property* property, uint32_t& out);
void readDefaultDW(const PropertyMap& map, const std::string& name, uint32_t& out);

void readDefaultFloat(const Prop::Property* property, float& out);
void readDefaultFloat(const PropertyMap& map, const std::string& name, float& out);

// The default as float in the unit of the property's "Unit" attribute (a case-sensitive unit
// name). Without a valid unit: PARAM_NOT_USED as a float, without unit.
void readDefaultScalar(const Prop::Property* property, Scalar& out);
void readDefaultScalar(const PropertyMap& map, const std::string& name, Scalar& out);
