#pragma once

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

// The handler tables of the board information targets: the board-info table (target type 14,
// "BoardId<n>" and "BoardId<n>/BoardInfo"), the board feature tables (17 to 21, "BoardId<n>/ai"
// ... without a channel number), the system path table (26), the listing tables ("boardlisting"
// 55, 56, 58, 59, 60, 67 and "enclosurelisting" 62, 63) and the device EEPROM table (57).
// Constant data; each ends with a row without name.
PropHandlerTable boardInfoPropTable();
PropHandlerTable boardFeaturePropTable(int32_t type);
PropHandlerTable systemPathPropTable();
PropHandlerTable listingPropTable(int32_t type);
PropHandlerTable deviceEepromPropTable();
// The virtual enclosure (64) and virtual board (65) targets.
PropHandlerTable virtualTargetPropTable(int32_t type);

// Installs them all in the handler registry; called once at load, before the first text call.
void registerBoardInfoPropTables();
