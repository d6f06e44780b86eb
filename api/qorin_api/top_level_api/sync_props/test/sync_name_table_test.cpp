/*
 * Checks the name lookup against enumerators of TimeSourceName, so a shift between that enum and
 * the table shows up.
 */
#include "qorin_api/top_level_api/sync_props/sync_name_table.h"

#include "qorin_api/low_level_api/board_access/board_sync_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SyncNameTable_Lookup, SyncInSourcesByCode)
{
    EXPECT_STREQ(lookupSyncName(static_cast<int32_t>(TimeSourceName::Disable), kSyncNameSyncInSource), "Disable");
    EXPECT_STREQ(lookupSyncName(static_cast<int32_t>(TimeSourceName::IRIG), kSyncNameSyncInSource), "IRIG");
    EXPECT_STREQ(lookupSyncName(static_cast<int32_t>(TimeSourceName::VCXO), kSyncNameSyncInSource), "VCXO");
    // One below the first code, one past the last (5), and a huge one that must not reach the
    // array.
    for (const int32_t code : {-1, 6, 0x7FFFFC00})
        EXPECT_STREQ(lookupSyncName(code, kSyncNameSyncInSource), "") << code;
    EXPECT_STREQ(lookupSyncName(1, 2), "") << "no other kind yet";
}

} // namespace
