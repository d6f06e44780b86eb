/*
 * Walks a board's property tree step by step and hands back pointers into it, then picks elements
 * and properties out of what was reached. Longer path lookups build on shorter ones and pass their
 * null on, so a caller checks one result at the end. The pointers and iterators belong to the tree
 * or container passed in: callers must not free them, and they do not outlive the entry they point
 * to. The element searches go by equality, by the "Default" attribute or by size; the prefix
 * searches filter properties by name before they look at an attribute.
 */
#include "qorin_api/model/property_tree/prop_util.h"

#include "qorin_api/units/unit_table.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace prop_util {

// The header's extern declaration gives this const object external linkage; without that include
// it would be private to this file and other users would not link.
const Prop::Property emptyProperty;

namespace {

// Uses find rather than operator[], so that asking for a missing key does not insert it. A const
// map deduces a pointer to const, which lets the same helper serve the read-only lookups.
template <class Map>
auto* findIn(Map& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

// Lets a caller pass the result of a path lookup straight in, without a null check of its own.
ValueVariant* attributeOf(Prop::Property* property, const char* name)
{
    return property == nullptr ? nullptr : property->attributes.find(name);
}

// Compares just the first prefix.size() characters: "Range V" has the prefix "range ", while
// "Range" is too short for it. An empty prefix matches every name.
bool hasPrefix(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() && ::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Start value of both size searches below: as the distance still to beat in
// findNearestElementAbove and, negated, as the number to beat in findMaxElement.
constexpr float kLargest = std::numeric_limits<float>::max();

} // namespace

// The board looks channels up by type and the low 16 bits of the number, so 65539 and 3 reach the
// same channel.
Prop::Channel* getChannel(Prop::Board* board, int nChannelNo, PropChannelType type)
{
    return board == nullptr ? nullptr : board->findChannel(nChannelNo, type);
}

PropertyMap* getChannelProperties(Prop::Board* board, int nChannelNo, PropChannelType type)
{
    Prop::Channel* channel = getChannel(board, nChannelNo, type);
    return channel == nullptr ? nullptr : &channel->properties;
}

// findIn takes a std::string, so name must not be null. Property names are matched with their
// case, unlike attribute names.
Prop::Property* getChannelProperty(Prop::Board* board, int nChannelNo, PropChannelType type, const char* name)
{
    PropertyMap* properties = getChannelProperties(board, nChannelNo, type);
    return properties == nullptr ? nullptr : findIn(*properties, name);
}

// Mode names are case-sensitive: "Voltage" and "voltage" are two modes of one channel.
Prop::Mode* getChannelMode(Prop::Channel& channel, const std::string& mode)
{
    return findIn(channel.modes, mode);
}

Prop::Mode* getChannelMode(Prop::Board* board, int nChannelNo, PropChannelType type, const std::string& mode)
{
    Prop::Channel* channel = getChannel(board, nChannelNo, type);
    return channel == nullptr ? nullptr : getChannelMode(*channel, mode);
}

PropertyMap* getChannelModeProperties(Prop::Board* board, int nChannelNo, PropChannelType type,
                                      const std::string& mode)
{
    Prop::Mode* found = getChannelMode(board, nChannelNo, type, mode);
    return found == nullptr ? nullptr : &found->properties;
}

// Both mode and name are turned into std::string on the way down, so neither may be null.
Prop::Property* getChannelModeProperty(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                       const char* name)
{
    PropertyMap* properties = getChannelModeProperties(board, nChannelNo, type, mode);
    return properties == nullptr ? nullptr : findIn(*properties, name);
}

// A property that exists but has no elements gives a pointer to an empty list; null means that a
// step of the path is missing.
IDElementVec* getChannelModeElements(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                     const char* name)
{
    Prop::Property* property = getChannelModeProperty(board, nChannelNo, type, mode, name);
    return property == nullptr ? nullptr : &property->elements;
}

AttributeMap* getChannelModeAttributes(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                       const char* name)
{
    Prop::Property* property = getChannelModeProperty(board, nChannelNo, type, mode, name);
    return property == nullptr ? nullptr : &property->attributes;
}

SettingMap* getChannelModeSettings(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                   const char* name)
{
    Prop::Property* property = getChannelModeProperty(board, nChannelNo, type, mode, name);
    return property == nullptr ? nullptr : &property->settings;
}

// The mode and property names must match in case, while the attribute name need not.
ValueVariant* getChannelModeAttribute(Prop::Board* board, int nChannelNo, PropChannelType type,
                                      const std::string& mode, const std::string& name, const char* attribute)
{
    return attributeOf(getChannelModeProperty(board, nChannelNo, type, mode.c_str(), name.c_str()), attribute);
}

// The board itself also answers -1, when the channel does not exist or already has a mode of that
// name.
int addChannelMode(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode)
{
    return board == nullptr ? -1 : board->addChannelMode(nChannelNo, type, mode);
}

// A group is stored as a Prop::Mode, which is why getModeProperty can finish the lookup in
// getGroupProperty.
Prop::Mode* getGroup(Prop::Board* board, const std::string& group)
{
    return board == nullptr ? nullptr : findIn(board->groups, group);
}

Prop::Property* getGroupProperty(Prop::Board* board, const std::string& group, const std::string& name)
{
    return getModeProperty(getGroup(board, group), name);
}

IDElementVec* getGroupPropertyElements(Prop::Board* board, const std::string& group, const std::string& name)
{
    Prop::Property* property = getGroupProperty(board, group, name);
    return property == nullptr ? nullptr : &property->elements;
}

ValueVariant* getGroupPropertyAttribute(Prop::Board* board, const std::string& group, const std::string& name,
                                        const std::string& attribute)
{
    return attributeOf(getGroupProperty(board, group, name), attribute.c_str());
}

// Goes one level below the group's property and searches its direct children, not their
// descendants.
Prop::Property* getGroupSubProperty(Prop::Board* board, const std::string& group, const std::string& name,
                                    const std::string& child)
{
    Prop::Property* property = getGroupProperty(board, group, name);
    return property == nullptr ? nullptr : findIn(property->children, child);
}

IDElementVec* getGroupSubPropertyElements(Prop::Board* board, const std::string& group, const std::string& name,
                                          const std::string& child)
{
    Prop::Property* property = getGroupSubProperty(board, group, name, child);
    return property == nullptr ? nullptr : &property->elements;
}

ValueVariant* getGroupSubPropertyAttribute(Prop::Board* board, const std::string& group, const std::string& name,
                                           const std::string& child, const std::string& attribute)
{
    return attributeOf(getGroupSubProperty(board, group, name, child), attribute.c_str());
}

Prop::Property* getAcqProperty(Prop::Board* board, const std::string& name)
{
    return getGroupProperty(board, "AcqProp", name);
}

// For "ReferenceNode" the path is group "AcqProp", property "Timing", child "ReferenceNode".
Prop::Property* getAcqTimingProperty(Prop::Board* board, const std::string& name)
{
    return getGroupSubProperty(board, "AcqProp", "Timing", name);
}

// The subscript inserts a missing role, so even a plain query leaves board->roles non-empty. Look
// in board->roles with find where the tree must stay unchanged.
Prop::Role* getRole(Prop::Board* board, int nBoardRole)
{
    return board == nullptr ? nullptr : &board->roles[nBoardRole];
}

// Creates the role through getRole, so with a board the result is non-null even for a role nobody
// has set up.
Prop::Mode* getRoleDefaults(Prop::Board* board, int nBoardRole)
{
    Prop::Role* role = getRole(board, nBoardRole);
    return role == nullptr ? nullptr : &role->defaults;
}

Prop::Mode* getMode(ModeMap* modes, const std::string& name)
{
    return modes == nullptr ? nullptr : findIn(*modes, name);
}

Prop::Property* getModeProperty(Prop::Mode* mode, const std::string& name)
{
    return mode == nullptr ? nullptr : findIn(mode->properties, name);
}

Prop::Property* getProperty(PropertyMap* map, const std::string& name)
{
    return map == nullptr ? nullptr : findIn(*map, name);
}

ValueVariant* getAttribute(const Prop::Property* property, const std::string& name)
{
    // The tree hands out writable values; the const only says the lookup does not change it.
    return attributeOf(const_cast<Prop::Property*>(property), name.c_str());
}

// A missing "Unit" and an unknown unit name give the same code; a caller that must tell them apart
// has to read the attribute itself.
int32_t unitOf(const Prop::Property& property)
{
    const ValueVariant* unit = getAttribute(&property, "Unit");
    return unit != nullptr ? unitCodeFromName(unit->toString()) : UNIT_INVALID;
}

ValueVariant* findAttribute(AttributeMap* attributes, const std::string& name)
{
    return attributes == nullptr ? nullptr : attributes->find(name);
}

ValueVariant* findAttribute(AttributeMap& attributes, const std::string& name)
{
    return attributes.find(name);
}

const IDElement* getNamedElement(const Prop::Property* property, const std::string& name)
{
    return property == nullptr ? nullptr : findIn(property->namedElements, name);
}

// "Default" holds an ID, not a position: with the IDs 5, 2, 7 and a default of 2 the second
// element is chosen. A property without "Default" has no default element, even if it lists
// elements.
const IDElement* getDefaultElement(const Prop::Property* property)
{
    const ValueVariant* selector = property == nullptr ? nullptr : property->attributes.find("Default");
    if (selector == nullptr)
        return nullptr;
    // The try block encloses the whole loop, so a conversion that throws ends the search with
    // null. That holds for an ID met before the matching one too; it is not skipped.
    try {
        const auto id = static_cast<int32_t>(selector->toDW());
        for (const IDElement& element : property->elements) {
            const ValueVariant* elementId = element.attributes.find("ID");
            // Elements without an "ID" are passed over, and the first of several equal IDs wins.
            if (elementId != nullptr && static_cast<int32_t>(elementId->toDW()) == id)
                return &element;
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}

// Null does not tell a missing property from one that has no default element.
const IDElement* getDefaultElement(const PropertyMap& map, const std::string& name)
{
    const Prop::Property* property = findIn(map, name);
    return property == nullptr ? nullptr : getDefaultElement(property);
}

const AttributeMap* getDefaultElementAttributes(const PropertyMap& map, const std::string& name)
{
    const IDElement* element = getDefaultElement(map, name);
    return element == nullptr ? nullptr : &element->attributes;
}

// None is also the answer when the default element itself holds None; use getDefaultElement to
// tell the cases apart.
ValueVariant getDefaultValue(const PropertyMap& map, const std::string& name)
{
    const IDElement* element = getDefaultElement(map, name);
    return element == nullptr ? ValueVariant() : element->value;
}

IDElementVec::iterator findElement(IDElementVec& elements, const ValueVariant& value)
{
    for (auto it = elements.begin(); it != elements.end(); ++it)
        if (it->value == value)
            return it;
    return elements.end();
}

// Gives a position instead of an iterator, so it works on a const list; listsScalar relies on a
// miss being negative.
int findElementIndex(const IDElementVec& elements, const ValueVariant& value)
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].value == value)
            return static_cast<int>(i);
    return -1;
}

// The second search compares the bare number and ignores the unit. That is why the value must be
// converted beforehand: 5 mV would otherwise be found in a list of volts that contains 5.
bool listsScalar(const IDElementVec& elements, const Scalar& value)
{
    return findElementIndex(elements, ValueVariant(value)) >= 0 ||
           findElementIndex(elements, ValueVariant(value.value)) >= 0;
}

// Takes the element with the smallest non-negative distance from the value. Among 1, 5 and 10 a
// value of 3 gives the distances -2, 2 and 7, so 5 is chosen; a value of 12 makes them all
// negative and gives end.
IDElementVec::iterator findNearestElementAbove(IDElementVec& elements, const ValueVariant& value)
{
    // Reduces the value to one float. A numeric kind other than F, DW or a span becomes NaN, with
    // which no comparison below succeeds, so the result is end.
    float target;
    if (value.isSpan())
        target = value.getSpan().high;
    else if (!value.isNumeric())
        return elements.end();
    else if (value.kind() == ValueVariant::F || value.kind() == ValueVariant::DW)
        target = value.getF();
    else
        target = std::numeric_limits<float>::quiet_NaN();

    float best = kLargest;
    auto chosen = elements.end();
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        const ValueVariant& element = it->value;
        float d;
        // Elements are reduced like the value. One that is numeric but neither F, DW nor a span
        // gets the distance kLargest, which cannot beat best and so drops out.
        if (element.isSpan())
            d = element.getSpan().high - target;
        else if (!element.isNumeric())
            continue;
        else if (element.kind() == ValueVariant::F || element.kind() == ValueVariant::DW)
            d = element.getF() - target;
        else
            d = kLargest;
        if (d < 0.0f)
            continue;
        // The strict comparison keeps the earlier of two equally near elements. An exact match has
        // distance 0, which no later element can beat.
        if (d < best) {
            best = d;
            chosen = it;
        }
    }
    return chosen;
}

// Runs through the list once, carrying the greatest number so far. For F 2, a span with upper
// bound 10 and F 10 the choice moves from the first to the span and then, on the tie, to the last.
IDElementVec::iterator findMaxElement(IDElementVec& elements)
{
    if (elements.empty())
        return elements.end();
    float best = -kLargest;
    auto chosen = elements.end();
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        const ValueVariant& element = it->value;
        // Other kinds count as -kLargest. They lose to ordinary numbers, but a list made up of
        // them still gives its last element rather than end.
        float number = -kLargest;
        if (element.kind() == ValueVariant::F || element.kind() == ValueVariant::DW)
            number = element.getF();
        else if (element.isSpan())
            number = element.getSpan().high;
        // Written as "not greater" so that an equal number replaces the earlier choice, and so
        // that the first element is taken even at -kLargest.
        if (!(best > number))
            chosen = it;
        // A comparison with NaN is false, so a NaN element is chosen above and then becomes best;
        // the element after it replaces it in turn. The search thus starts afresh behind a NaN.
        best = (std::isnan(best) || std::isnan(number)) ? number : std::max(best, number);
    }
    return chosen;
}

// Names play no part in the match; if several elements hold the value, the first in the
// container's order is returned.
NamedElement::iterator findNamedElementByValue(NamedElement& elements, const ValueVariant& value)
{
    for (auto it = elements.begin(); it != elements.end(); ++it)
        if (it->second.value == value)
            return it;
    return elements.end();
}

std::string findNamedElementName(NamedElement& elements, const ValueVariant& value)
{
    const auto found = findNamedElementByValue(elements, value);
    return found == elements.end() ? std::string() : found->first;
}

namespace {

// Shared by the lookups on const and non-const maps; the iterator type follows the map. With the
// prefix "Range ", the attribute "Unit" and an equality test against "V", "Range mV" passes the
// name check but fails the predicate, and the search goes on to "Range V".
template <class Map>
auto findByPrefix(Map& map, const std::string& prefix, const std::string& attribute, const ValueVariant& value,
                  const ValuePredicate& predicate)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!hasPrefix(it->first, prefix))
            continue;
        const ValueVariant* found = it->second.attributes.find(attribute);
        // The predicate gets the stored attribute first and the sought value second. It is not
        // called for a property that lacks the attribute, so it need not handle absence.
        if (found != nullptr && predicate(*found, value))
            return it;
    }
    return map.end();
}

} // namespace

Prop::Property* findPropertyByPrefix(PropertyMap& map, const std::string& prefix, const std::string& attribute,
                                     const ValueVariant& value, const ValuePredicate& predicate)
{
    const auto found = findByPrefix(map, prefix, attribute, value, predicate);
    return found == map.end() ? nullptr : &found->second;
}

// Tests for equality with the attribute's value. A std::string is built from attribute, so it must
// not be null.
Prop::Property* findPropertyByPrefix(PropertyMap& map, const std::string& prefix, const char* attribute,
                                     const ValueVariant& value)
{
    return findPropertyByPrefix(map, prefix, std::string(attribute), value,
                                [](const ValueVariant& a, const ValueVariant& b) { return a == b; });
}

// The name comes back in its stored spelling, which may differ in case from the prefix.
std::string findPropertyNameByPrefix(const PropertyMap& map, const std::string& prefix, const std::string& attribute,
                                     const ValueVariant& value, const ValuePredicate& predicate)
{
    const auto found = findByPrefix(map, prefix, attribute, value, predicate);
    return found == map.end() ? std::string() : found->first;
}

// The names come from a map and are therefore distinct, so the insert, which refuses a name
// already there, takes each match.
PropertyMap copyWithPrefix(const PropertyMap& map, const std::string& prefix)
{
    PropertyMap copy;
    for (const auto& [name, property] : map)
        if (hasPrefix(name, prefix))
            copy.insert(name, property);
    return copy;
}

// A missing channel or mode gives an empty map, just as a prefix without matches does.
PropertyMap getChannelModePropertiesWithPrefix(Prop::Board* board, int nChannelNo, PropChannelType type,
                                               const std::string& mode, const std::string& prefix)
{
    const PropertyMap* properties = getChannelModeProperties(board, nChannelNo, type, mode);
    return properties == nullptr ? PropertyMap() : copyWithPrefix(*properties, prefix);
}

// Looks for variants of one property that differ in unit, such as "Range V" and "Range A" for the
// name "Range". The chosen property is returned as stored: its values stay in its own unit and are
// not converted to unitCode.
Prop::Property getChannelModePropertyWithUnit(Prop::Board* board, int nChannelNo, PropChannelType type,
                                              const std::string& mode, const std::string& name, int32_t unitCode)
{
    // The added space keeps out "Range" itself and longer words such as "RangeMode".
    const PropertyMap candidates = getChannelModePropertiesWithPrefix(board, nChannelNo, type, mode, name + " ");
    // Used just for its unit in hasKind; the number 0 has no influence.
    const Scalar requested {0.0f, unitCode};
    for (const auto& [candidate, property] : candidates) {
        // The candidate's name has its stored spelling, so this case-sensitive lookup in the tree
        // finds the same property again.
        const ValueVariant* unit = getChannelModeAttribute(board, nChannelNo, type, mode, candidate, "Unit");
        if (unit == nullptr)
            continue;
        const int32_t code = unitCodeFromName(unit->toString());
        if (!requested.hasKind(code))
            continue;
        // The first candidate that passes hasKind settles the result, even when its unit name is
        // unknown: then the empty property is returned and later candidates are not tried.
        // Returning by value matters, as candidates is a local copy.
        return code == UNIT_INVALID ? emptyProperty : property;
    }
    return emptyProperty;
}

} // namespace prop_util
