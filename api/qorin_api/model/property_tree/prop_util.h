#pragma once

// Lookups in a board's property tree. Path lookups answer null as soon as a step is missing
// and never log; only the role lookups add to the tree (an empty role on first access).

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <functional>
#include <string>

namespace prop_util {

// The shared empty property that lookups by copy answer when nothing matches.
extern const Prop::Property emptyProperty;

Prop::Channel* getChannel(Prop::Board* board, int nChannelNo, PropChannelType type);
PropertyMap* getChannelProperties(Prop::Board* board, int nChannelNo, PropChannelType type);
Prop::Property* getChannelProperty(Prop::Board* board, int nChannelNo, PropChannelType type, const char* name);
Prop::Mode* getChannelMode(Prop::Board* board, int nChannelNo, PropChannelType type, const std::string& mode);
// The same on a channel that must exist.
Prop::Mode* getChannelMode(Prop::Channel& channel, const std::string& mode);
PropertyMap* getChannelModeProperties(Prop::Board* board, int nChannelNo, PropChannelType type,
                                      const std::string& mode);
Prop::Property* getChannelModeProperty(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                       const char* name);
IDElementVec* getChannelModeElements(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                     const char* name);
AttributeMap* getChannelModeAttributes(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                       const char* name);
SettingMap* getChannelModeSettings(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode,
                                   const char* name);
ValueVariant* getChannelModeAttribute(Prop::Board* board, int nChannelNo, PropChannelType type,
                                      const std::string& mode, const std::string& name, const char* attribute);
// -1 for a null board.
int addChannelMode(Prop::Board* board, int nChannelNo, PropChannelType type, const char* mode);

Prop::Mode* getGroup(Prop::Board* board, const std::string& group);
Prop::Property* getGroupProperty(Prop::Board* board, const std::string& group, const std::string& name);
IDElementVec* getGroupPropertyElements(Prop::Board* board, const std::string& group, const std::string& name);
ValueVariant* getGroupPropertyAttribute(Prop::Board* board, const std::string& group, const std::string& name,
                                        const std::string& attribute);
Prop::Property* getGroupSubProperty(Prop::Board* board, const std::string& group, const std::string& name,
                                    const std::string& child);
IDElementVec* getGroupSubPropertyElements(Prop::Board* board, const std::string& group, const std::string& name,
                                          const std::string& child);
ValueVariant* getGroupSubPropertyAttribute(Prop::Board* board, const std::string& group, const std::string& name,
                                           const std::string& child, const std::string& attribute);
// Group "AcqProp", and the children of its property "Timing".
Prop::Property* getAcqProperty(Prop::Board* board, const std::string& name);
Prop::Property* getAcqTimingProperty(Prop::Board* board, const std::string& name);
// Create the role, empty, on first access.
Prop::Role* getRole(Prop::Board* board, int nBoardRole);
Prop::Mode* getRoleDefaults(Prop::Board* board, int nBoardRole);

Prop::Mode* getMode(ModeMap* modes, const std::string& name);
Prop::Property* getModeProperty(Prop::Mode* mode, const std::string& name);
Prop::Property* getProperty(PropertyMap* map, const std::string& name);
// Attribute names ignore case.
ValueVariant* getAttribute(const Prop::Property* property, const std::string& name);
// The unit code its "Unit" names (case-sensitive); UNIT_INVALID without the attribute or for a
// name the unit table lacks.
int32_t unitOf(const Prop::Property& property);
ValueVariant* findAttribute(AttributeMap* attributes, const std::string& name);
ValueVariant* findAttribute(AttributeMap& attributes, const std::string& name);
const IDElement* getNamedElement(const Prop::Property* property, const std::string& name);

// The element whose "ID" equals the property's "Default" (both as signed numbers); null when
// there is none. The property must not be null.
const IDElement* getDefaultElement(const Prop::Property* property);
const IDElement* getDefaultElement(const PropertyMap& map, const std::string& name);
const AttributeMap* getDefaultElementAttributes(const PropertyMap& map, const std::string& name);
// A copy of the named property's default value; None when the property or its default is absent.
ValueVariant getDefaultValue(const PropertyMap& map, const std::string& name);

// The first element equal to the value (element value on the left), or end / -1.
IDElementVec::iterator findElement(IDElementVec& elements, const ValueVariant& value);
int findElementIndex(const IDElementVec& elements, const ValueVariant& value);
// Whether the elements list a value already in their property's unit: as that Scalar, or as its
// number, as documents write them.
bool listsScalar(const IDElementVec& elements, const Scalar& value);
// The smallest permitted value not below the value (a span by its upper bound); end when
// none or when the value is not numeric. Ties keep the earlier element.
IDElementVec::iterator findNearestElementAbove(IDElementVec& elements, const ValueVariant& value);
// The greatest F, DW or Span element; ties go to the later one. End only when empty.
IDElementVec::iterator findMaxElement(IDElementVec& elements);
NamedElement::iterator findNamedElementByValue(NamedElement& elements, const ValueVariant& value);
std::string findNamedElementName(NamedElement& elements, const ValueVariant& value);

using ValuePredicate = std::function<bool(const ValueVariant&, const ValueVariant&)>;
// A name matches when it begins with the prefix, ignoring ASCII case. The first property in
// name order whose attribute satisfies predicate(attribute, value); an empty predicate throws
// std::bad_function_call when first needed.
Prop::Property* findPropertyByPrefix(PropertyMap& map, const std::string& prefix, const std::string& attribute,
                                     const ValueVariant& value, const ValuePredicate& predicate);
Prop::Property* findPropertyByPrefix(PropertyMap& map, const std::string& prefix, const char* attribute,
                                     const ValueVariant& value);
std::string findPropertyNameByPrefix(const PropertyMap& map, const std::string& prefix, const std::string& attribute,
                                     const ValueVariant& value, const ValuePredicate& predicate);
PropertyMap copyWithPrefix(const PropertyMap& map, const std::string& prefix);
PropertyMap getChannelModePropertiesWithPrefix(Prop::Board* board, int nChannelNo, PropChannelType type,
                                               const std::string& mode, const std::string& prefix);
// Of the properties "<name> <unit word>", the first whose "Unit" has the requested unit's
// quantity kind; a copy of emptyProperty when none has.
Prop::Property getChannelModePropertyWithUnit(Prop::Board* board, int nChannelNo, PropChannelType type,
                                              const std::string& mode, const std::string& name, int32_t unitCode);

} // namespace prop_util
