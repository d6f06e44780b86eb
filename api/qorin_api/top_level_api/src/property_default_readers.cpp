#include "qorin_api/top_level_api/src/property_default_readers.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/src/property_resolution.h"
#include "qorin_api/units/unit_registry.h"
#include "qorin_api/units/unit_table.h"

namespace {

const float kParamNotUsedFloat = static_cast<float>(SYMBOL_PARAM_NOT_USED);

// Calls store(property, default value) when the property has a non-empty default.
template <class Store>
void withDefault(const Prop::Property* property, Store store)
{
    const IDElement* element = prop_util::getDefaultElement(property);
    if (element != nullptr && !element->getValue().isNone())
        store(property, element->getValue());
}

template <class Store>
void withDefault(const PropertyMap& map, const std::string& name, Store store)
{
    const ValueVariant value = prop_util::getDefaultValue(map, name);
    if (!value.isNone())
        store(map.at(name), value);
}

Scalar scalarInUnit(const Prop::Property* property, const ValueVariant& value)
{
    try {
        const ValueVariant* unit = prop_util::getAttribute(property, "Unit");
        if (unit != nullptr) {
            const Scalar scalar {value.getF(), unitCodeFromName(unit->toString())};
            if (scalar.isValid())
                return scalar;
        }
    } catch (...) {
    }
    return {kParamNotUsedFloat, UNIT_INVALID};
}

// How each reader turns the default value into its output.
struct QuantizedStore {
    std::optional<QuantizedValue>& out;
    void operator()(const Prop::Property* p, const ValueVariant& v) const
    {
        out = quantizeByResolution(p, v.getRationalScalar());
    }
};

struct QuantizedFloatStore {
    std::optional<QuantizedFloat>& out;
    void operator()(const Prop::Property* p, const ValueVariant& v) const { out = readResolution(p, v.getF()); }
};

struct DWStore {
    uint32_t& out;
    void operator()(const Prop::Property*, const ValueVariant& v) const { out = v.getDW(); }
};

struct FloatStore {
    float& out;
    void operator()(const Prop::Property*, const ValueVariant& v) const { out = v.getF(); }
};

struct ScalarStore {
    Scalar& out;
    void operator()(const Prop::Property* p, const ValueVariant& v) const { out = scalarInUnit(p, v); }
};

struct RationalStore {
    const DefaultValueTransform& transform;
    std::optional<RationalScalar>& out;
    void operator()(const Prop::Property* p, const ValueVariant& v) const { out = transform(p, v.getRationalScalar()); }
};

} // namespace

void readDefaultQuantized(const Prop::Property* property, std::optional<QuantizedValue>& out)
{
    withDefault(property, QuantizedStore {out});
}

void readDefaultQuantized(const PropertyMap& map, const std::string& name, std::optional<QuantizedValue>& out)
{
    withDefault(map, name, QuantizedStore {out});
}

void readDefaultQuantizedFloat(const Prop::Property* property, std::optional<QuantizedFloat>& out)
{
    withDefault(property, QuantizedFloatStore {out});
}

void readDefaultQuantizedFloat(const PropertyMap& map, const std::string& name, std::optional<QuantizedFloat>& out)
{
    withDefault(map, name, QuantizedFloatStore {out});
}

void readDefaultDW(const Prop::Property* property, uint32_t& out)
{
    withDefault(property, DWStore {out});
}

void readDefaultDW(const PropertyMap& map, const std::string& name, uint32_t& out)
{
    withDefault(map, name, DWStore {out});
}

void readDefaultFloat(const Prop::Property* property, float& out)
{
    withDefault(property, FloatStore {out});
}

void readDefaultFloat(const PropertyMap& map, const std::string& name, float& out)
{
    withDefault(map, name, FloatStore {out});
}

void readDefaultScalar(const Prop::Property* property, Scalar& out)
{
    withDefault(property, ScalarStore {out});
}

void readDefaultScalar(const PropertyMap& map, const std::string& name, Scalar& out)
{
    withDefault(map, name, ScalarStore {out});
}

void readDefaultRational(const std::shared_ptr<DefaultValueTransform>& transform, const Prop::Property* property,
                         std::optional<RationalScalar>& out)
{
    if (transform)
        withDefault(property, RationalStore {*transform, out});
}

void readDefaultRational(const std::shared_ptr<DefaultValueTransform>& transform, const PropertyMap& map,
                         const std::string& name, std::optional<RationalScalar>& out)
{
    if (transform)
        withDefault(map, name, RationalStore {*transform, out});
}
