#pragma once

// The "AcquisitionProperties" section of a board property document: the group "AcqProp"
// with its properties, DMA buffers and "Timing", one group per signal element ("TRIG_IN0",
// "StarHub" ...) and the board roles of "DefaultAcqCtrl".
//
// Every handler answers 0 when it took its element over and -1 when it refused it (no board
// tree, or the group, mode or property exists already: "Key already exists : " is logged and
// the first one stays). Groups, properties, modes and roles are keyed by the names as written
// in the document, while elements are matched ignoring case.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// The section; writes no trace lines.
int ProcessAcquisitionProp(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);

// "AcqProp": the group named as the element; nPassThroughParameter goes on to its children.
int ProcessAcqCtrlProp(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
// "DMA": dispatches "DMABuffer0" and "DMABuffer1"; leaves nothing of its own.
int ProcessAcqPropDMA(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);

// Property handlers: the property named as the element in the group named as its parent,
// with its attributes, values ("ID" children) and settings.
int ProcessAcqPropExtClk(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropClockSelect(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropOperationMode(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropExtTrigger(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropStartCond(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqOversampling(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqFilter(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropDMABuffer0Enabled(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropBoard_ui32(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropBoard_f(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropDMABufferDetail(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropAcqSignalSource(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropAcqSignalRoutingToggle(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropAcqSignalRoutingFloat(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);

// A signal element: the group named as the element (index digits included) and its route
// properties. The indexed form drops channel number and index.
int ProcessAcqPropSignalsNoIndex(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqPropSignals(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, int nIndex,
                          int nPassThroughParameter);
// "DMABuffer0" / "DMABuffer1": the group named as the element with "BlockSize" and "BlockCount".
int ProcessAcqPropDMABuffer(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);

// "Timing" of "AcqProp": the property "Timing" of the group "AcqProp" (both names fixed) and
// one child property per recognised child.
int ProcessAcqPropTiming(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimTimeSource(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimOptionIrig(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimOptionGPS(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimOptionExtClkSrc(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimStringlist(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimIrigOut(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimEnable(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqTimFloat(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);

// "DefaultAcqCtrl": the board roles (Prop::BoardRoleMaster ...) with their defaults and their
// modes, keyed "<ExtTrigger>|<ExtClk>".
int ProcessDefAcqCtrl(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pPassThrough);
// The role code comes from the element's name, not from nBoardRole.
int ProcessDefAcqCtrlRole(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pPassThrough);
int ProcessDefAcqCtrlDefault(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pPassThrough);
int ProcessDefAcqCtrlMode(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pPassThrough);
// pMode carries the Prop::Mode to fill (the role's defaults or one of its modes).
int PropcessDefAcqCtrlModeProperty(pugi::xml_node pNode, Prop::Board* pBd, int nBoardRole, const char* pMode);
