#pragma once

// The children of a board-counter channel element of a board property document: the
// channel's modes with their input, filter, reset, encoder and threshold elements, and the
// channel's own "Mode_Sub", "Source_Sub", "Used" and "UsedSub". Each element is stored as the
// property of its name; 0 when stored, -1 for a null board, a missing channel or mode, or a
// name taken already (the first stays), except that a later "Threshold", "ReTrigger" or
// "HPFilter_Val_A" replaces the earlier one.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// Dispatches the children of the channel element of board counter nChannelNo, which exists in pBd.
int ProcessBoardCNTChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// "Mode" with the attribute "Mode" naming a counter mode ("Events", "Encoder" ...): a mode of
// that name in the channel, holding its elements; the channel's "Default" names it when the
// channel element's "Default" does (letter case ignored). -1 for a null board, a missing
// attribute, an absent channel or a mode that exists already; 0 without a mode for a name
// that is no counter mode.
int ProcessChannelPropBoardCNTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// The channel's own elements: element pNode of board counter nChannelNo.
using BoardCntChannelElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
BoardCntChannelElementHandler ProcessBoardCNTNodeModeSub;
BoardCntChannelElementHandler ProcessBoardCNTNodeSourceSub;
BoardCntChannelElementHandler ProcessBoardCNTUsed;
BoardCntChannelElementHandler ProcessBoardCNTUsedSub;

// The elements of a mode: element pNode of mode szModeName of board counter nChannelNo.
using BoardCntModeElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                       const char* szModeName);
BoardCntModeElementHandler ProcessChannelPropBoardCNTSource_A;
BoardCntModeElementHandler ProcessChannelPropBoardCNTInverted_A;
// Float values: numbers and "Off".
BoardCntModeElementHandler ProcessChannelPropBoardCNTFilter_A;
BoardCntModeElementHandler ProcessChannelPropBoardCNTSource_Z;
BoardCntModeElementHandler ProcessChannelPropBoardCNTInverted_Z;
BoardCntModeElementHandler ProcessChannelPropBoardCNTFilter_Z;
BoardCntModeElementHandler ProcessChannelPropBoardCNTSource_B;
BoardCntModeElementHandler ProcessChannelPropBoardCNTInverted_B;
BoardCntModeElementHandler ProcessChannelPropBoardCNTFilter_B;
BoardCntModeElementHandler ProcessChannelPropBoardCNTCountDown;
BoardCntModeElementHandler ProcessChannelPropBoardCNTReset;
BoardCntModeElementHandler ProcessChannelPropBoardCNTRepeatLastValue;
BoardCntModeElementHandler ProcessChannelPropBoardCNTEncoderMode;
BoardCntModeElementHandler ProcessChannelPropBoardCNTEncoderReset;
BoardCntModeElementHandler ProcessChannelPropBoardCNT_SC_Threshold;
BoardCntModeElementHandler ProcessChannelPropBoardCNT_SC_Retrigger;
BoardCntModeElementHandler ProcessChannelPropBoardCNT_SC_HPFilterVal_A;
