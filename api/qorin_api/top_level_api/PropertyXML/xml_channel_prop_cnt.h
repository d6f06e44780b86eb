#pragma once

// The counter channel elements of a board property document: the channel's modes with their
// input, filter, reset, encoder, threshold and sample-rate-divider elements, and the channel's
// own "Mode_Sub", "Source_Sub", "SignalSource", "Used" and "UsedSub". Each element is stored as
// the property of its name; 0 when stored, -1 for a null board, a missing channel or mode, or
// a name taken already (the first stays), except that a later "Threshold", "ReTrigger" or
// "HPFilter_Val_A" replaces the earlier one.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// Counter channel nIndex (below 16): the channel, its elements, and one more counter in the
// board's device record. -1, nothing read or counted, for a null board, a number outside the
// record or a channel an earlier element made.
int ProcessChannelPropCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);

// "Mode" with the attribute "Mode" naming a counter mode: a mode of that name in the channel,
// holding its elements; the channel's "Default" names it when the channel element's "Default"
// does (letter case ignored). -1 for a null board, a missing attribute, an absent channel or a
// mode that exists already; 0 without a mode for a name that is no counter mode.
int ProcessChannelPropCNTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// The channel's own elements: element pNode of counter nChannelNo.
using CntChannelElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
CntChannelElementHandler ProcessCNTNodeModeSub;
CntChannelElementHandler ProcessCNTNodeSourceSub;
// The signal the counter's input comes from: the element's trimmed text as one text element.
CntChannelElementHandler ProcessCNTSignalSource;
CntChannelElementHandler ProcessCNTUsed;
CntChannelElementHandler ProcessCNTUsedSub;

// The elements of a mode: element pNode of mode szModeName of counter nChannelNo.
using CntModeElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
CntModeElementHandler ProcessChannelPropCNTSource_A;
CntModeElementHandler ProcessChannelPropCNTInverted_A;
// Float values: numbers and "Off".
CntModeElementHandler ProcessChannelPropCNTFilter_A;
CntModeElementHandler ProcessChannelPropCNTSource_Z;
CntModeElementHandler ProcessChannelPropCNTInverted_Z;
CntModeElementHandler ProcessChannelPropCNTFilter_Z;
CntModeElementHandler ProcessChannelPropCNTSource_B;
CntModeElementHandler ProcessChannelPropCNTInverted_B;
CntModeElementHandler ProcessChannelPropCNTFilter_B;
CntModeElementHandler ProcessChannelPropCNT_SC_Threshold;
CntModeElementHandler ProcessChannelPropCNT_SC_Retrigger;
CntModeElementHandler ProcessChannelPropCNT_SC_HPFilterVal_A;
CntModeElementHandler ProcessChannelPropCNTCountDown;
CntModeElementHandler ProcessChannelPropCNTReset;
CntModeElementHandler ProcessChannelPropCNTRepeatLastValue;
CntModeElementHandler ProcessChannelPropCNTEncoderMode;
CntModeElementHandler ProcessChannelPropCNTEncoderReset;
// Numbers only.
CntModeElementHandler ProcessChannelPropCNTSampleRateDivider;
