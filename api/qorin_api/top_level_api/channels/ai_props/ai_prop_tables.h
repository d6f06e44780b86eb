#pragma once

// The property handler tables of the AI channel targets ("BoardId%02i/AI%01i", "aiall",
// "aigrp", and the analog-output sources): every property of an analog channel bound to its
// text setter and getter. Analog outputs are AI channels; their properties are rows here too.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Each ends with its null-name row. Target type 2: the channel properties, in lookup order.
extern const std::array<PropHandlerEntry, 110> AiPropHandlerTable;
// Target type 5 ("SourceChannel_A_CONST*"): the output constants.
extern const std::array<PropHandlerEntry, 2> AiConstHandlerTable;
// Target type 6 ("FGenProperties*"): the output lookup tables.
extern const std::array<PropHandlerEntry, 2> AiLookupCsvHandlerTable;
// Target type 7, which no target text yields: the output coefficients.
extern const std::array<PropHandlerEntry, 2> AiCoefficientHandlerTable;

// Installs the four tables in the handler registry.
void registerAiPropTables();
