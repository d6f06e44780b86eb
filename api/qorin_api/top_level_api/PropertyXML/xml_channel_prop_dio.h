#pragma once

// The digital I/O channel elements ("Discret<n>") of a board property document: the channel's
// "Used" and its modes with "direction", "threshold", "retrigger", "filter" and
// "SampleRateDivider". Each element is stored as the property of its row's name.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// Digital channel nChannelNo (below 64): the channel, its elements, and one more DI channel in
// the board's device record. -1, nothing read or counted, for a null board, a number outside
// the record or a channel an earlier element made.
int ProcessChannelPropDIO(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, int nPassThroughParameter);

// "Mode" with the attribute "Mode" naming a DI mode ("DI", "DO", "DIO" ...): a mode of that
// name in the channel, holding its elements; the channel's "Default" names it when the channel
// element's "Default" does (letter case ignored). -1 for a null board, a missing attribute, an
// absent channel or a mode that exists already; 0 without a mode for a name that is no mode.
int ProcessChannelPropDIOMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
// "Used" of the channel ("False" 0, "True" 1); a second one is refused.
int ProcessDIUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// The elements of mode szModeName of channel nChannelNo.
using DioModeElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
// "input" 1, "output" 2, "inputoutput" 3; refused when the channel itself has a "direction".
DioModeElementHandler ProcessChannelPropDIODirection;
// Float values (numbers, "Auto", "Off"); a repeat replaces the earlier one. -1 with "Channel not
// found" for an absent channel.
DioModeElementHandler ProcessChannelPropBoardDIO_SC_Threshold;
DioModeElementHandler ProcessChannelPropBoardDIO_SC_ReTrigger;
DioModeElementHandler ProcessChannelPropBoardDIO_Filter;
// Numbers only; a second one in the mode is refused.
DioModeElementHandler ProcessChannelPropDIOSampleRateDivider;
