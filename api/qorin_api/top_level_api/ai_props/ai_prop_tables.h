#pragma once

// The property handler table of the AI channel targets ("BoardId%02i/AI%01i", "aiall",
// "aigrp"): every property of an analog channel bound to its text setter and getter.

#include "qorin_api/top_level_api/param_text/prop_handler.h"

#include <array>

// Ends with its null-name row.
extern const std::array<PropHandlerEntry, 3> AiPropHandlerTable;

// Installs the table in the handler registry (target type 2).
void registerAiPropTables();
