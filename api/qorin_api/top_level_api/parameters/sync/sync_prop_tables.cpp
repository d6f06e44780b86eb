/*
 * Builds the sync-out handler table from its rows at compile time and installs it in the registry
 * beside the sync-in table.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"

#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_rows.h"

// The size is the 23 rows plus the closing null-name entry; constinit ensures the table is ready
// before any dynamic initialization runs.
constinit const std::array<PropHandlerEntry, 24> SyncOutPropTable =
    prop::handlerEntries<SyncOutFamily, sync_out_rows::kRows>();

void registerSyncPropTables()
{
    setPropHandlerTable(40, SyncInPropTable);
    setPropHandlerTable(41, SyncOutPropTable);
}
