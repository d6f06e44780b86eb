#pragma once

// The children of an AI channel element of a board property document: the channel-level
// property "Used" and the channel's modes with their property elements.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// Dispatches the children of the channel element of AI channel nChannelNo, which exists in pBd.
int ProcessAIChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// "Used": the channel's switch ("False" 0, "True" 1). -1 for a null board or a channel that
// has its "Used" already (the first stays).
int ProcessAIUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
// "Mode" with the attribute "Mode" naming an AI mode: a mode of that name in the channel,
// holding the mode's property elements; the channel's "Default" names it when the channel
// element's "Default" does (letter case ignored). -1 for a null board, a missing attribute, an
// absent channel or a mode that exists already; 0 without a mode for a name that is no AI mode.
int ProcessChannelPropAIMode(pugi::xml_node pNode, Prop::Board* pBd, int channel_id);
