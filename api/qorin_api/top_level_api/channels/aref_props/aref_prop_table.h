#pragma once

// The property handler table of the ARef channel targets ("BoardId{}/ARef{}", "arefall",
// "arefgrp"): one descriptor row (aref_frame.h) each for the mode and the reference value.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Target type 13; ends with its null-name row.
extern const std::array<PropHandlerEntry, 3> ARefPropTable;

// Installs the table in the handler registry.
void registerARefPropTables();
