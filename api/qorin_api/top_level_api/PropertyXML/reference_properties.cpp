/*
 * Finds which of several properties with a common name prefix applies, given the current value of
 * the property that refers to them. The search runs in two stages: an entry whose "ReferenceNode"
 * lists the name is the referring property, and the "Type" of its element with the current value
 * then selects the variant. The AI functions take that value from the channel settings and feed it
 * into the same search. The find functions return pointers into the caller's map, while their
 * counterparts with an out parameter copy the result. Nothing is cached, so each call scans the
 * map again.
 */
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"

#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/units/scalar.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace prop_util {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep characters above 127 from reaching std::tolower as negative values, for which it is
// undefined.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether the ";"-separated list names the name, ignoring case; read in place.
bool listsName(std::string_view list, std::string_view name)
{
    // For "A;;B" the pieces are 0 to 1, the empty 2 to 2, which is skipped, and 3 to 4. The last
    // piece ends at the list size, so begin moves past it and the loop stops; an empty list ends
    // after one pass.
    size_t begin = 0;
    while (begin <= list.size()) {
        const size_t end = std::min(list.find(';', begin), list.size());
        if (end > begin && sameIgnoringCase(list.substr(begin, end - begin), name))
            return true;
        begin = end + 1;
    }
    return false;
}

// The text is read only during the call, so a temporary from toString lives long enough for the
// view.
bool listsName(const ValueVariant& referenceNode, std::string_view name)
{
    return listsName(referenceNode.toString(), name);
}

// An empty prefix matches every text.
bool hasPrefixIgnoringCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && sameIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The first entry (in name order) whose "ReferenceNode" lists the name, or null.
const PropertyMap::value_type* referencingEntry(const PropertyMap* map, std::string_view name)
{
    // The map is dereferenced unchecked, so callers must not pass null. When several entries list
    // the name, the later ones are ignored.
    for (const PropertyMap::value_type& entry : *map) {
        const ValueVariant* list = entry.second.attributes.find("ReferenceNode");
        if (list != nullptr && listsName(*list, name))
            return &entry;
    }
    return nullptr;
}

} // namespace

// Walks the list as listsName does, but returns copies that do not depend on the text passed in.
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

// The const_cast gives write access to the entry inside the map, so a change through the result
// changes the map itself.
Prop::Property* getReferenceProperty(const PropertyMap* map, const char* name)
{
    const PropertyMap::value_type* entry = referencingEntry(map, name);
    return entry == nullptr ? nullptr : const_cast<Prop::Property*>(&entry->second);
}

std::string getReferencePropertyName(const PropertyMap* map, const char* name)
{
    const PropertyMap::value_type* entry = referencingEntry(map, name);
    return entry == nullptr ? std::string() : entry->first;
}

// With values 1 and 2 of "Type" "A" and "B", a current value of 2 picks the first variant of
// "Type" "B" or "*". A "*" variant that comes earlier in name order therefore wins over a later
// exact match. Types are compared with letter case, unlike the names.
const Prop::Property* findReferenceValue(const Prop::Property* property, const ValueVariant* value,
                                         const PropertyMap* map, std::string_view name, const int32_t* unitCode)
{
    // A variant is any entry whose name starts with name: "Range" accepts "Range", "Range0" and
    // also "RangeMin". The first one that take accepts ends the scan.
    const auto variants = [map, name](auto&& take) -> const Prop::Property* {
        for (const auto& [variantName, variant] : *map)
            if (hasPrefixIgnoringCase(variantName, name) && take(variant))
                return &variant;
        return nullptr;
    };
    // Without a property that refers to the name, no value can decide, so the first variant by
    // name is returned; value and unitCode play no part in that case.
    const ValueVariant* referenceNode = property == nullptr ? nullptr : property->attributes.find("ReferenceNode");
    if (referenceNode == nullptr || !listsName(*referenceNode, name))
        return variants([](const Prop::Property&) { return true; });

    // The first element equal to the value counts. A null value matches no element and so yields
    // no variant.
    const IDElement* element = nullptr;
    for (const IDElement& candidate : property->elements)
        if (value != nullptr && candidate.value == *value) {
            element = &candidate;
            break;
        }
    if (element == nullptr)
        return nullptr;
    const ValueVariant* elementType = element->attributes.find("Type");
    if (elementType == nullptr)
        return nullptr;
    const std::string type = elementType->toString();
    return variants([&](const Prop::Property& variant) {
        if (unitCode != nullptr) {
            const ValueVariant* unit = variant.attributes.find("Unit");
            // The number in the Scalar is irrelevant, as only its unit is asked for. A variant
            // without "Unit" is rejected once a kind is demanded.
            if (unit == nullptr || !Scalar {0.0f, unitCodeFromName(unit->toString())}.hasKind(*unitCode))
                return false;
        }
        const ValueVariant* variantType = variant.attributes.find("Type");
        if (variantType == nullptr)
            return false;
        const std::string text = variantType->toString();
        return text == "*" || text == type;
    });
}

// The copy in out can be changed without touching the map, and a miss overwrites whatever out held
// before.
void makeReferenceValue(Prop::Property& out, const Prop::Property* property, const ValueVariant* value,
                        const PropertyMap* map, const char* name, const int32_t* unitCode)
{
    const Prop::Property* found = findReferenceValue(property, value, map, name, unitCode);
    out = found != nullptr ? *found : Prop::Property();
}

void makeReferenceValueInt(Prop::Property& out, const Prop::Property* property, int value, const PropertyMap* map,
                           const char* name)
{
    // The value is compared as unsigned: -1 is looked up as 4294967295.
    const ValueVariant dw(static_cast<uint32_t>(value));
    makeReferenceValue(out, property, &dw, map, name, nullptr);
}

const Prop::Property* findAIReferencedProperty(const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                                               const char* name)
{
    // Without a variant of the name there is nothing to choose: the search for the
    // referencing property, the costlier scan, is spared.
    const bool anyVariant = std::any_of(map->begin(), map->end(),
                                        [name](const auto& entry) { return hasPrefixIgnoringCase(entry.first, name); });
    if (!anyVariant)
        return nullptr;
    // No referring property means no result here, whereas findReferenceValue with a null property
    // would fall back to the first variant.
    const PropertyMap::value_type* referencing = referencingEntry(map, name);
    if (referencing == nullptr || referencing->first.empty())
        return nullptr;
    // The referring property's own name selects the channel setting to read. The local value may
    // end with this function, since the result points into the map and not to it.
    const ValueVariant current = GetAIChannelPropMemberText(channel, referencing->first);
    return findReferenceValue(&referencing->second, &current, map, name, nullptr);
}

void getAIReferencedProperty(Prop::Property& out, const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                             const char* name)
{
    const Prop::Property* found = findAIReferencedProperty(map, channel, name);
    out = found != nullptr ? *found : Prop::Property();
}

ValueVariant getAIReferencedDefaultValue(const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                                         const char* name)
{
    // The default element comes from the applicable variant, so the answer can change with the
    // channel settings.
    const IDElement* element = getDefaultElement(findAIReferencedProperty(map, channel, name));
    return element == nullptr ? ValueVariant() : element->value;
}

const Prop::Property* findAIChannelModeProperty(Prop::Board* board, int nChannelNo, PropChannelType type,
                                                const char* szModeName, const tagBOARD_AI_CHANNEL_PROP* channel,
                                                const char* name)
{
    // A property found under the name itself takes precedence, and the channel settings are
    // consulted only when there is none.
    if (const Prop::Property* exact = getChannelModeProperty(board, nChannelNo, type, szModeName, name))
        return exact;
    const PropertyMap* properties = getChannelModeProperties(board, nChannelNo, type, szModeName);
    return properties == nullptr ? nullptr : findAIReferencedProperty(properties, channel, name);
}

void getAIChannelModeProperty(Prop::Property& out, Prop::Board* board, int nChannelNo, PropChannelType type,
                              const char* szModeName, const tagBOARD_AI_CHANNEL_PROP* channel, const char* name)
{
    const Prop::Property* found = findAIChannelModeProperty(board, nChannelNo, type, szModeName, channel, name);
    out = found != nullptr ? *found : Prop::Property();
}

} // namespace prop_util
