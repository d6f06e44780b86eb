#pragma once

// Names of the reference output properties: the channel's "Mode" and its modes' value
// properties ("Value Unit='V'" ...) in a board's property tree, and the names of the ARef
// targets' handler table ("mode", "value"; the lookup ignores case). The property XML readers,
// the ARef descriptor rows (channels/aref_props/aref_descriptors.cpp) and every other reader
// take them from here, so that each is spelled once.

#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace channelproparef {

inline constexpr const auto& arefmode = channelprop::mode;
inline constexpr const auto& arefmodeitem = channelprop::modeItem;
// A mode's value property of one unit is "Value Unit='<unit>'", one without a unit "Value".
inline constexpr char arefvalue[] = "Value";
inline constexpr char arefvalueprefix[] = "Value "; // what every value property of a unit begins with
inline constexpr char arefvalueitem[] = "value";

} // namespace channelproparef
