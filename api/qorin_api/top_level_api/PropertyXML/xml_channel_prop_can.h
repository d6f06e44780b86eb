#pragma once

// The CAN and CAN-FD channel elements of a board property document: the channel's "Used" and
// its modes with their bit rates, bus options, sync counter and (CAN-FD) bit timings. Each
// element is stored as the property of its row's name (bit timings under their name as
// written); a name the channel itself holds already is refused, a repeat inside a mode
// replaces the earlier property.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <cstdint>

// CAN or CAN-FD channel nIndex (below 4): the channel, its elements, and one more channel of
// the type in the board's device record. -1, nothing read or counted, for a null board, a
// number outside the record or a channel an earlier element made.
int ProcessChannelPropCAN(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropCANFD(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);

// "Mode" with the attribute "Mode" naming a CAN mode: a mode of that name in the channel,
// holding its elements; the channel's "Default" names it when the channel element's "Default"
// does (letter case ignored). -1 for a null board, a missing attribute, an absent channel or a
// mode that exists already; 0 without a mode for a name that is no mode.
int ProcessChannelPropCANMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessChannelPropCANFDMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// "Used" of the channel: "False" 0, "True" 1.
int ProcessChannelPropCANUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessChannelPropCANFDUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// One property of mode szModeName: unsigned values named within dwContext, or float values
// (numbers, "Auto", "Off").
int genericProcessChannelProp_DW(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                 const char* name, PropChannelType type, uint32_t dwContext);
int genericProcessChannelProp_F(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                const char* name, PropChannelType type);

// A "BitTiming" or "BitTimingHigh" element of a CAN-FD mode: one text element per
// "CANBitTimingParameters" child, in document order, as the bit-timing document holds it.
int ProcessChannelPropCANFDTiming(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
