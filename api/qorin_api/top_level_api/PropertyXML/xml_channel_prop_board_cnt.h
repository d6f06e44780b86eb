#pragma once

// The children of a board-counter channel element of a board property document: the
// channel's modes with their input, filter, reset, encoder and threshold elements, and the
// channel's own "Mode_Sub", "Source_Sub", "Used" and "UsedSub". Each element is stored as the
// property of its name; 0 when stored, -1 for a null board, a missing channel or mode, or a
// name taken already (the first stays), except that a later "Threshold", "ReTrigger" or
// "HPFilter_Val_A" replaces the earlier one.

#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"

#include <pugixml.hpp>

// Dispatches the children of the channel element of board counter nChannelNo, which exists in pBd.
int ProcessBoardCNTChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// "Mode" with the attribute "Mode" naming a counter mode ("Events", "Encoder" ...): a mode of
// that name in the channel, holding its elements; the channel's "Default" names it when the
// channel element's "Default" does (letter case ignored). -1 for a null board, a missing
// attribute, an absent channel or a mode that exists already; 0 without a mode for a name
// that is no counter mode.
int ProcessChannelPropBoardCNTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

int ProcessBoardCNTNodeModeSub(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessBoardCNTNodeSourceSub(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessBoardCNTUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessBoardCNTUsedSub(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

int ProcessChannelPropBoardCNTSource_A(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTInverted_A(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                         const char* szModeName);
// Float values: numbers and "Off".
int ProcessChannelPropBoardCNTFilter_A(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTSource_Z(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTInverted_Z(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                         const char* szModeName);
int ProcessChannelPropBoardCNTFilter_Z(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTSource_B(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTInverted_B(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                         const char* szModeName);
int ProcessChannelPropBoardCNTFilter_B(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTCountDown(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                        const char* szModeName);
int ProcessChannelPropBoardCNTReset(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropBoardCNTRepeatLastValue(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                              const char* szModeName);
int ProcessChannelPropBoardCNTEncoderMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                          const char* szModeName);
int ProcessChannelPropBoardCNTEncoderReset(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                           const char* szModeName);
int ProcessChannelPropBoardCNT_SC_Threshold(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                            const char* szModeName);
int ProcessChannelPropBoardCNT_SC_Retrigger(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                            const char* szModeName);
int ProcessChannelPropBoardCNT_SC_HPFilterVal_A(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                                const char* szModeName);
