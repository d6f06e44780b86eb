#pragma once

// The property elements of an AI channel's mode (ranges, filters, input type, excitation,
// sensor, output and coefficient settings), each stored as a property of mode szModeName of
// AI channel nChannelNo under the name its row of kAiModeElements composes. Every handler
// answers 0 when stored, -1 for a null board, a missing mode or a name the mode has already
// (the first stays); "ShuntTarget" without "Unit" and "bridgeres" without "Type" are passed
// over with 0.

#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/model/property_tree/prop_tree.h"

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

// The handlers of one element each: element pNode of mode szModeName of AI channel nChannelNo.
using AiModeElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
// Also appends the range's unit code to "RangeUnit".
AiModeElementHandler ProcessChannelPropAIRange;
AiModeElementHandler ProcessChannelPropAILPFilter_Val;
AiModeElementHandler ProcessChannelPropAILPFilter_Type;
AiModeElementHandler ProcessChannelPropAILPFilter_Order;
AiModeElementHandler ProcessChannelPropAIHPFilter_Type;
AiModeElementHandler ProcessChannelPropAIHPFilter_Order;
AiModeElementHandler ProcessChannelPropAIIIRFilter_Order;
AiModeElementHandler ProcessChannelPropAIIIRFilter_Type;
AiModeElementHandler ProcessChannelPropAIIIRFilter_Val;
AiModeElementHandler ProcessChannelPropAIHPIIRFilter_Order;
AiModeElementHandler ProcessChannelPropAIHPIIRFilter_Type;
AiModeElementHandler ProcessChannelPropAIInputType;
AiModeElementHandler ProcessChannelPropAIExcitation;
AiModeElementHandler ProcessChannelPropAISensorSupply;
AiModeElementHandler ProcessChannelPropAIShuntTarget;
AiModeElementHandler ProcessChannelPropAIShuntRes;
AiModeElementHandler ProcessChannelPropAIBridgeRes;
AiModeElementHandler ProcessChannelPropAIPowerPeak;
AiModeElementHandler ProcessChannelPropAIPowerContinous;
AiModeElementHandler ProcessChannelPropAISensorType;
AiModeElementHandler ProcessChannelPropAISensorRes0;
AiModeElementHandler ProcessChannelPropAILinearisationTable;
AiModeElementHandler ProcessChannelPropAIInputImpedance;
// The texts of its value children, without the element's attributes.
AiModeElementHandler ProcessChannelFeaturesAI;
