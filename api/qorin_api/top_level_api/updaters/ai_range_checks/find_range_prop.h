#pragma once

// The range property of an analog-input channel: among the properties "range ..." of the
// channel's current mode, the one whose unit and range type fit the channel's settings.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>

// The first "range " property in name order whose "Unit" has the unit code's kind (any unit for
// 0xffff0000) and, when the channel has a current range type, whose "Type" is that type (letter
// case ignored) or "*". An empty property, with the debug line "No valid range found", when none fits.
// "Singleton not instantiated" without the board manager.
Prop::Property FindRangeProp(int boardno, int channelno, uint32_t unit);
// The same property in place in the board's property tree; null when none fits.
const Prop::Property* findRangeProperty(int boardno, int channelno, uint32_t unit);

// The "Type" of the element that the mode's reference property of "range" holds for the
// channel's current value of it; empty when it cannot be told.
std::string GetCurrentRangeType(const PropertyMap& modeProperties, const tagBOARD_AI_CHANNEL_PROP& record);

// Whether the attribute names a unit of the unit code's quantity; false when it is absent.
bool UnitAttributeHasKind(const ValueVariant* attribute, uint32_t unit);
