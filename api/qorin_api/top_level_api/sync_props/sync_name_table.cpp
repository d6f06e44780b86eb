/*
 * Maps a sync-in code to its name by a range-checked array index; the position is the code, so
 * reordering the entries changes the names returned.
 */
#include "qorin_api/top_level_api/sync_props/sync_name_table.h"

#include <array>
#include <cstddef>

namespace {

// In code order, matching TimeSourceName.
constexpr std::array<const char*, 6> kSyncInSourceNames = {"Disable", "GPS", "PTP", "IRIG", "PPS", "VCXO"};

} // namespace

const char* lookupSyncName(int32_t code, int kind)
{
    if (kind == kSyncNameSyncInSource && code >= 0 && static_cast<size_t>(code) < kSyncInSourceNames.size())
        return kSyncInSourceNames[static_cast<size_t>(code)];
    return "";
}
