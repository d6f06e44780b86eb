#pragma once

// The property elements of an AI channel's mode (ranges, filters, input type, excitation,
// sensor, output and coefficient settings), each stored as a property of mode szModeName of
// AI channel nChannelNo under the name its row of kAiModeElements composes. Every handler
// answers 0 when stored, -1 for a null board, a missing mode or a name the mode has already
// (the first stays); "ShuntTarget" without "Unit" and "bridgeres" without "Type" are passed
// over with 0.

#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"

#include <pugixml.hpp>

#include <cstdint>

// Shared handlers, bound to their element names by the mode's handler set, which passes the
// mode name as nPassThroughParameter.
// Float values; only the words of every kind ("Off", "Auto") besides numbers.
int genericProcessChannelPropAI_F(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                  const char* nPassThroughParameter, const char* Key);
int genericProcessChannelPropAI_DW(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                   const char* nPassThroughParameter, const char* Key, uint32_t dwContext);
// Named cKey, with " <reference>='<text>'" appended when the element's reference attribute
// has a text; values DW or F.
int genericProcessChannelPropAIWithRef_T(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                         const char* nPassThroughParameter, const char* cKey, const char* reference,
                                         ElementReading::Values values, uint32_t dwContext);

// The handlers of one element each. Also appends the range's unit code to "RangeUnit".
int ProcessChannelPropAIRange(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAILPFilter_Val(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAILPFilter_Type(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAILPFilter_Order(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIHPFilter_Type(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIHPFilter_Order(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIIIRFilter_Order(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIIIRFilter_Type(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIIIRFilter_Val(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIHPIIRFilter_Order(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                          const char* szModeName);
int ProcessChannelPropAIHPIIRFilter_Type(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                         const char* szModeName);
int ProcessChannelPropAIInputType(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIExcitation(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAISensorSupply(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIShuntTarget(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIShuntRes(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIBridgeRes(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIPowerPeak(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAIPowerContinous(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAISensorType(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAISensorRes0(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropAILinearisationTable(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                           const char* szModeName);
int ProcessChannelPropAIInputImpedance(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
// The texts of its value children, without the element's attributes.
int ProcessChannelFeaturesAI(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
