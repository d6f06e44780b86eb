#pragma once

// The AI channel targets' properties ("BoardId%02i/AI%01i", "aiall", "aigrp", and the
// analog-output sources) as descriptor rows (ai_frame.h), and the handler tables the frame
// makes of them. Analog outputs are AI channels; their properties are rows here too.

#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// The channel properties, in lookup order.
extern const std::array<AiRow, 109> kAiDescriptors;

// Each ends with its null-name row. Target type 2: the channel properties.
extern const std::array<PropHandlerEntry, 110> AiPropHandlerTable;
// Target type 5 ("SourceChannel_A_CONST*"): the output constants.
extern const std::array<PropHandlerEntry, 2> AiConstHandlerTable;
// Target type 6 ("FGenProperties*"): the output lookup tables.
extern const std::array<PropHandlerEntry, 2> AiLookupCsvHandlerTable;
// Target type 7, which no target text yields: the output coefficients.
extern const std::array<PropHandlerEntry, 2> AiCoefficientHandlerTable;

// Installs the four tables in the handler registry.
void registerAiPropTables();
