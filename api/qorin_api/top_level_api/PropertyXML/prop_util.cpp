/*
 * Reads attributes and default values out of the property tree and forwards reference values to an
 * installed source. A default is found in two steps: the property's "Default" attribute names an
 * ID, and the permitted value carrying that ID is the default. Absent data gives null or an empty
 * variant, whereas a missing reference source throws.
 */
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"

#include <atomic>
#include <exception>
#include <stdexcept>

namespace prop_util {

namespace {

std::atomic<IfReferenceValues*> referenceValues {nullptr};

} // namespace

const ValueVariant* getAttribute(const Prop::Property* property, const std::string& name)
{
    if (property == nullptr)
        return nullptr;
    const AttributeMap& attributes = property->getAttributes();
    const auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

// Matches by the "ID" attribute, not by position, and the first match in document order wins. With
// Default 2, an element whose ID is 2 is returned wherever it stands; elements without an ID are
// skipped.
const IDElement* getDefaultElement(const Prop::Property* property)
{
    const ValueVariant* selector = getAttribute(property, "Default");
    if (selector == nullptr)
        return nullptr;
    // An exception while reading the selector or an ID ends the search and counts as no default,
    // so callers need to handle only null.
    try {
        const auto id = static_cast<int32_t>(selector->getDW());
        for (const IDElement& element : property->getElements()) {
            const auto found = element.getAttributes().find("ID");
            if (found != element.getAttributes().end() && static_cast<int32_t>(found->second.getDW()) == id)
                return &element;
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}

ValueVariant getDefaultValue(const PropertyMap& map, const std::string& name)
{
    // Uses find because PropertyMap::at would throw for a name that is absent.
    const auto found = map.find(name);
    if (found == map.end())
        return {};
    const IDElement* element = getDefaultElement(&found->second);
    return element == nullptr ? ValueVariant() : element->getValue();
}

void makeReferenceValueInt(ValueVariant& out, const Prop::Property* property, int32_t value, PropertyMap* map,
                           const char* name)
{
    // The pointer is read once, so the source that was tested is the one called. It is not owned
    // here and must outlive its use.
    IfReferenceValues* source = referenceValues.load();
    if (source == nullptr)
        throw std::logic_error("reference values are not available");
    source->makeReferenceValueInt(out, property, value, map, name);
}

IfReferenceValues* setReferenceValues(IfReferenceValues* source)
{
    return referenceValues.exchange(source);
}

} // namespace prop_util
