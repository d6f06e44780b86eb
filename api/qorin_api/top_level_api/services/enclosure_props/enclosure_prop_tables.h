#pragma once

// The property handler tables of the enclosure targets: "EnclosureId<n>" (target type 15) and
// its "options" (16).

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Each ends with its null-name row.
extern const std::array<PropHandlerEntry, 14> EnclosurePropTable;
extern const std::array<PropHandlerEntry, 2> EnclosureOptionsPropTable;

// Installs both tables in the handler registry.
void registerEnclosurePropTables();
