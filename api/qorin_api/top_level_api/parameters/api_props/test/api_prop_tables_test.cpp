#include "qorin_api/top_level_api/parameters/api_props/api_prop_tables.h"

#include "api_props_fixture.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <gtest/gtest.h>

namespace api_prop_tables_test {

using ApiPropTables = ApiProps;

// What the library installs at load: its own tables, and the sync and acquisition
// tables that the text calls reach through the same registry.
TEST_F(ApiPropTables, InstallTheSyncAndAcquisitionTablesWithTheLibrarysOwn)
{
    EXPECT_EQ(SelectPropHandlerTable(40).data(), SyncInPropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(41).data(), SyncOutPropTable.data());
    EXPECT_FALSE(SelectPropHandlerTable(23).empty());
    EXPECT_EQ(SelectPropHandlerTable(36).data(), AcqPropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(48).data(), AcqPropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(37).data(), AcqTimingPropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(38).data(), AcqSysTimePropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(39).data(), AcqStartTimePropTable.data());

    PropHandlerSlot slot;
    EXPECT_EQ(FindPropSetHandler(&slot, 40, "ptpdestinationmac"), 0);
    EXPECT_TRUE(slot.handler == SyncInPropTable[27].setter.handler);
}

} // namespace api_prop_tables_test
