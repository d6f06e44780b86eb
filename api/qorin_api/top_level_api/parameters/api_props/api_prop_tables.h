#pragma once

// Installs the library's own property tables (target types 23 "driver/api", 24 "driver/sys",
// 25 "System", 27 "driver/api/config"), the sync-in, sync-out and extended TEDS tables and the
// four acquisition tables (36 to 39) in the handler registry, and the availability checker in
// the property model. Called once at load, before the first text call.
void registerApiPropTables();
