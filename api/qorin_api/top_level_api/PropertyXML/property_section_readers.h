#pragma once

// Readers of the sections and channels of a board property document that the board XML
// reading dispatches to.

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_can.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_cnt.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_dio.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_uart.h"
#include "qorin_api/top_level_api/PropertyXML/xml_const_signalsources.h"
#include "qorin_api/top_level_api/PropertyXML/xml_signalsources.h"

#include <pugixml.hpp>

// Each adds channel nIndex of its type to pBd (a repeated element adds to the channel its
// first element made), reads the channel element and then counts the channel in the board's
// device record. -1 for a null board or a negative number.
int ProcessChannelPropAI(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropBoardCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropARef(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
