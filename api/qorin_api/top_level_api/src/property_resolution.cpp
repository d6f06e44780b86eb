#include "qorin_api/top_level_api/src/property_resolution.h"

#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/units/result_merge.h"

#include <stdexcept>

namespace {

const ValueVariant& requiredAttribute(const Prop::Property* property, const char* name, const char* user)
{
    const ValueVariant* attribute = prop_util::getAttribute(property, name);
    if (attribute == nullptr)
        throw std::invalid_argument(std::string(user) + ": the property has no \"" + name + "\" attribute");
    return *attribute;
}

} // namespace

QuantizedValue quantizeByResolution(const Prop::Property* property, const RationalScalar& value)
{
    const std::string resolution = requiredAttribute(property, "Resolution", "quantizeByResolution").toString();
    const std::string unit = requiredAttribute(property, "ResolutionUnit", "quantizeByResolution").toString();
    return quantize(value, RationalScalar::parseWithUnit(resolution, unit));
}

QuantizedFloat readResolution(const Prop::Property* property, const float& value)
{
    return quantizeFloat(value, requiredAttribute(property, "Resolution", "readResolution").getF());
}

int32_t applyDefaultSettings(int32_t boardNo, const pugi::xpath_node_set& nodes)
{
    int32_t result = 0;
    for (const pugi::xpath_node& entry : nodes) {
        const pugi::xml_node setting = entry.node();
        const std::string target = "BoardID" + std::to_string(boardNo) + "/" + setting.attribute("Path").value();
        result = combineResult(result, InternalSetParamStruct_str(target, setting.attribute("Item").value(),
                                                                  setting.text().get()));
    }
    return result;
}
