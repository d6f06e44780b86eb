#pragma once

// The UART (GPS receiver) channel elements of a board property document: the channel's
// "ReceiverType" and "Used", and its modes with the baud rate, sync counter, the enable and
// update rate of each NMEA sentence and the four receiver settings. Each element is stored as
// the property of its row's name; a name the channel itself holds already is refused, a repeat
// inside a mode replaces the earlier property.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <cstdint>

// UART channel nIndex (below the record's UART blocks): the channel, its elements, and one
// more UART channel in the board's device record. -1, nothing read or counted, for a null
// board, a number outside the record or a channel an earlier element made.
int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);

// "Mode" with the attribute "Mode" naming a UART mode ("Raw", "NMEA"): as the other channel
// types' mode elements.
int ProcessChannelPropUARTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessChannelPropUARTReceiverType(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);
int ProcessChannelPropUARTUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo);

// Numbers only.
int ProcessChannelPropUARTBaudRate(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
int ProcessChannelPropUARTSyncCounter(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);

// The enable of one sentence, property Key, its words within usedmasked.
int ProcessChannelPropUARTNMEAMSG(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                  const char* Key, uint32_t usedmasked);
// The update rate of one sentence, property Key: numbers and "NoConfig".
int ProcessChannelPropUARTNMEAMSG_UpdateRate(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                             const char* szModeName, const char* Key);
using UartModeElementHandler = int(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
UartModeElementHandler ProcessChannelPropUARTZDAUpdateRate;
UartModeElementHandler ProcessChannelPropUARTGGAUpdateRate;
UartModeElementHandler ProcessChannelPropUARTGLLUpdateRate;
UartModeElementHandler ProcessChannelPropUARTGSAUpdateRate;
UartModeElementHandler ProcessChannelPropUARTGSVUpdateRate;
UartModeElementHandler ProcessChannelPropUARTRMCUpdateRate;
UartModeElementHandler ProcessChannelPropUARTVTGUpdateRate;

// Receiver setting `setting` (0 "ReceiverDynamic" .. 3 "VelocityType"), its words in the
// setting's own kind. 100010 (logged) for a number that names no setting.
template <int setting>
int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
