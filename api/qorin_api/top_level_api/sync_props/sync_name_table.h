#pragma once

#include <cstdint>

// Names of the sync connector settings by kind. Kind 1: the sync-in sources, by code
// ("Disable", "GPS", "PTP", "IRIG", "PPS", "VCXO"), also the node names below "SyncIn" in a
// board's property document.
inline constexpr int kSyncNameSyncInSource = 1;

// The name of the code within the kind; "" for a code or kind the table does not hold. Never null.
const char* lookupSyncName(int32_t code, int kind);
