#pragma once

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Handler tables of the text parameter interface, each ending with its null-name row: the
// sync-in settings of a board (target type 40) and the settings of its sync-out connectors
// (target type 41; only "Frequency" also serves longer names, such as "Frequency[asRational()]").
// Rows take the board list expanded and refuse item lists.
extern const std::array<PropHandlerEntry, 29> SyncInPropTable;
extern const std::array<PropHandlerEntry, 24> SyncOutPropTable;

// Installs both tables in the handler registry.
void registerSyncPropTables();
