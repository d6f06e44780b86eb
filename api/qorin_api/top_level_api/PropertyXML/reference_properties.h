#pragma once

// Properties whose applicable variant depends on the value of another property: a property P
// whose "ReferenceNode" lists N decides, by the "Type" of its element equal to its value,
// which of the properties named N... applies.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tagBOARD_AI_CHANNEL_PROP;

namespace prop_util {

// The names of a ";"-separated reference list; empty names dropped, nothing trimmed.
std::vector<std::string> splitReferenceList(const std::string& list);

// The first property (in name order) whose "ReferenceNode" lists name, ignoring case; null or
// the empty text when none does. Names must not be null.
Prop::Property* getReferenceProperty(const PropertyMap* map, const char* name);
std::string getReferencePropertyName(const PropertyMap* map, const char* name);

// The variant of name in map that applies when property has the value (optionally only
// variants whose "Unit" has the kind of *unitCode): found in place (null for none), or copied
// into out (an empty property for none).
const Prop::Property* findReferenceValue(const Prop::Property* property, const ValueVariant* value,
                                         const PropertyMap* map, std::string_view name, const int32_t* unitCode);
void makeReferenceValue(Prop::Property& out, const Prop::Property* property, const ValueVariant* value,
                        const PropertyMap* map, const char* name, const int32_t* unitCode = nullptr);
void makeReferenceValueInt(Prop::Property& out, const Prop::Property* property, int value, const PropertyMap* map,
                           const char* name);

// The variant of name that applies to the AI channel's current settings: in place or null, or
// copied (an empty property for none).
const Prop::Property* findAIReferencedProperty(const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                                               const char* name);
void getAIReferencedProperty(Prop::Property& out, const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                             const char* name);
// The default value of that variant, or None.
ValueVariant getAIReferencedDefaultValue(const PropertyMap* map, const tagBOARD_AI_CHANNEL_PROP* channel,
                                         const char* name);
// The mode's property of that name, else the variant that applies to the channel's settings:
// in place or null, or copied (an empty property for none).
const Prop::Property* findAIChannelModeProperty(Prop::Board* board, int nChannelNo, PropChannelType type,
                                                const char* szModeName, const tagBOARD_AI_CHANNEL_PROP* channel,
                                                const char* name);
void getAIChannelModeProperty(Prop::Property& out, Prop::Board* board, int nChannelNo, PropChannelType type,
                              const char* szModeName, const tagBOARD_AI_CHANNEL_PROP* channel, const char* name);

} // namespace prop_util
