#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"

#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"

#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/units/scalar.h"

#include <algorithm>
#include <cctype>

namespace prop_util {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool listsName(const ValueVariant& referenceNode, const ValueVariant& name)
{
    const std::string wanted = lowerCase(name.toString());
    const std::vector<std::string> names = splitReferenceList(lowerCase(referenceNode.toString()));
    return std::find(names.begin(), names.end(), wanted) != names.end();
}

} // namespace

std::vector<std::string> splitReferenceList(const std::string& list)
{
    std::vector<std::string> names;
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(';', begin);
        if (end == std::string::npos)
            end = list.size();
        if (end > begin)
            names.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

Prop::Property* getReferenceProperty(const PropertyMap* map, const char* name)
{
    return findPropertyByPrefix(const_cast<PropertyMap&>(*map), "", "ReferenceNode", ValueVariant(std::string(name)),
                                listsName);
}

std::string getReferencePropertyName(const PropertyMap* map, const char* name)
{
    return findPropertyNameByPrefix(*map, "", "ReferenceNode", ValueVariant(std::string(name)), listsName);
}

void makeReferenceValue(Prop::Property& out, const Prop::Property* property, const ValueVariant* value,
                        const PropertyMap* map, const char* name, const int32_t* unitCode)
{
    const std::string wanted(name);
    const PropertyMap candidates = copyWithPrefix(*map, wanted);
    const ValueVariant* referenceNode = property == nullptr ? nullptr : property->attributes.find("ReferenceNode");
    if (referenceNode == nullptr || !listsName(*referenceNode, ValueVariant(wanted))) {
        out = candidates.empty() ? Prop::Property() : candidates.begin()->second;
        return;
    }

    out = Prop::Property();
    const IDElement* element = nullptr;
    for (const IDElement& candidate : property->elements)
        if (value != nullptr && candidate.value == *value) {
            element = &candidate;
            break;
        }
    if (element == nullptr)
        return;
    const ValueVariant* elementType = element->attributes.find("Type");
    if (elementType == nullptr)
        return;
    const std::string type = elementType->toString();

    for (const auto& [candidateName, candidate] : candidates) {
        if (unitCode != nullptr) {
            const ValueVariant* unit = candidate.attributes.find("Unit");
            if (unit == nullptr || !Scalar {0.0f, unitCodeFromName(unit->toString())}.hasKind(*unitCode))
                continue;
        }
        const ValueVariant* candidateType = candidate.attributes.find("Type");
        if (candidateType == nullptr)
            continue;
        const std::string text = candidateType->toString();
        if (text == "*" || text == type) {
            out = candidate;
            return;
        }
    }
}

void makeReferenceValueInt(Prop::Property& out, const Prop::Property* property, int value, const PropertyMap* map,
                           const char* name)
{
    const ValueVariant dw(static_cast<uint32_t>(value));
    makeReferenceValue(out, property, &dw, map, name, nullptr);
}

void getAIReferencedProperty(Prop::Property& out, const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                             const char* name)
{
    out = Prop::Property();
    const Prop::Property* property = getReferenceProperty(map, name);
    if (property == nullptr)
        return;
    const std::string member = getReferencePropertyName(map, name);
    if (member.empty())
        return;
    const ValueVariant current = GetAIChannelPropMemberText(channel, member);
    makeReferenceValue(out, property, &current, map, name, nullptr);
}

ValueVariant getAIReferencedDefaultValue(const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                                         const char* name)
{
    Prop::Property variant;
    getAIReferencedProperty(variant, map, channel, name);
    const IDElement* element = getDefaultElement(&variant);
    return element == nullptr ? ValueVariant() : element->value;
}

void getAIChannelModeProperty(Prop::Property& out, Prop::Board* board, int nChannelNo, PropChannelType type,
                              const char* szModeName, const tagBOARD_AI_CHANNEL_PROP* channel, const char* name)
{
    if (const Prop::Property* exact = getChannelModeProperty(board, nChannelNo, type, szModeName, name)) {
        out = *exact;
        return;
    }
    const PropertyMap* properties = getChannelModeProperties(board, nChannelNo, type, szModeName);
    if (properties == nullptr) {
        out = Prop::Property();
        return;
    }
    getAIReferencedProperty(out, properties, channel, name);
}

} // namespace prop_util
