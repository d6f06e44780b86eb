#pragma once

// The property handler tables of the firmware sub-targets (type 61) and of the firmware
// listing target (type 66).

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

extern const std::array<PropHandlerEntry, 8> FirmwarePropTable;
extern const std::array<PropHandlerEntry, 2> FirmwareListPropTable;

void registerFirmwarePropTables();
