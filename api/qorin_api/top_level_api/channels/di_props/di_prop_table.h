#pragma once

// The property handler table of the DI channel targets ("BoardId{}/Discret{}", "discretall",
// "digrp"): one descriptor row per DI property (di_frame.h), the read-only scan description
// rows among them.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Target type 8; ends with its null-name row.
extern const std::array<PropHandlerEntry, 11> DiPropTable;

// Installs the table in the handler registry.
void registerDiPropTables();
