#pragma once

// The property handler table of the counter channel targets ("BoardId{}/CNT{}", "cntall",
// "cntgrp"): every counter property bound to its text setter and getter, and the read-only
// scan description rows.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Target type 3; 37 rows (cnt_descriptors.cpp), then the null-name row.
extern const std::array<PropHandlerEntry, 38> CntPropTable;

// Installs the table in the handler registry.
void registerCntPropTables();
