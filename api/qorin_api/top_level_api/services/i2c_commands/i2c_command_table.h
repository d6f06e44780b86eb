#pragma once

// The property handler table of a board's "i2c" target: the twelve raw transfer commands.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Target type 35; ends with its null-name row.
extern const std::array<PropHandlerEntry, 13> I2CCommandTable;

// Installs the table in the handler registry.
void registerI2CCommandTable();
