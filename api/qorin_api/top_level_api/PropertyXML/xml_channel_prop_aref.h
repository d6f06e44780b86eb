#pragma once

// The children of an ARef (reference output) channel element of a board property document:
// the channel's modes and, in each, its "Value" properties.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// Dispatches the children of the channel element of ARef channel nChannelNo, which exists in pBd.
int ProcessARefChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// "Mode" with the attribute "Mode" naming a reference mode ("RefPos", "Disable" ...): a mode of
// that name in the channel, holding its "Value" elements; the channel's "Default" names it
// when the channel element's "Default" does (letter case ignored). -1 for a null board, a
// missing attribute, an absent channel or a mode that exists already; 0 without a mode for a
// name that is no reference mode.
int ProcessChannelPropARefMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
// "Value": the values the mode allows, as floats ("Off" and "Auto" as their codes), named
// "Value" or, with a "Unit", "Value Unit='<unit>'" (cut to 256 characters). -1 for a null
// board, a missing mode or a name the mode has already (the first stays).
int ProcessChannelPropARefValue(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
