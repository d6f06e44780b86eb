/*
 * Tests which scan state entries updateChannelConfig replaces for a channel type, and that
 * rejected calls leave them untouched. The fixture seeds the entries with distinct counts, and
 * counts() flattens them so that one comparison covers the whole block.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_config.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace channel_config_test {


// The table member is constructed before the constructor body sets the device count, and destroyed
// only after the destructor body has removed the board manager.
class ChannelConfigUpdate_Test : public ::testing::Test {
protected:
    ChannelConfigUpdate_Test()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        ScanStateBlock state;
        for (size_t i = 0; i < ScanStateBlock::kEntries; ++i)
            state.entries[i] = {static_cast<uint32_t>(10 + i), 1};
        board().setScanState(state);
    }
    ~ChannelConfigUpdate_Test() override { QorinBoardMgr::DestroyInstance(); }
    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    // Packs an entry as count * 100 + elementSize: the seeded {10, 1} reads 1001, and {3, 4} reads
    // 304.
    std::vector<uint32_t> counts()
    {
        std::vector<uint32_t> values;
        for (const auto& entry : board().getScanState().entries)
            values.push_back(entry.count * 100 + entry.elementSize);
        return values;
    }

    qn_testing::ScopedDeviceTable table;
};


TEST_F(ChannelConfigUpdate_Test, EachTypeReplacesItsOwnRecords)
{
    struct Case {
        uint32_t type;
        std::vector<uint32_t> after;
    };
    // Types 0 and 2 own one entry and ignore the second record; types 1 and 3 own two adjacent
    // ones, where {1, 4} shows up as 104.
    const Case cases[] = {
        {0, {304, 1101, 1201, 1301, 1401, 1501}},
        {1, {1001, 304, 104, 1301, 1401, 1501}},
        {2, {1001, 1101, 1201, 304, 1401, 1501}},
        {3, {1001, 1101, 1201, 1301, 304, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ScanStateBlock fresh;
        for (size_t i = 0; i < ScanStateBlock::kEntries; ++i)
            fresh.entries[i] = {static_cast<uint32_t>(10 + i), 1};
        // Without seeding again, the 304 of an earlier case would still be in the block.
        board().setScanState(fresh);
        EXPECT_EQ(updateChannelConfig(0, c.type, {3, 4}, {1, 4}), 0);
        EXPECT_EQ(counts(), c.after);
    }
}

TEST_F(ChannelConfigUpdate_Test, BadBoardOrTypeChangesNothing)
{
    const std::vector<uint32_t> before = counts();
    EXPECT_EQ(updateChannelConfig(129, 0, {3, 4}, {}), ERR_BOARD_NO_NOT_VALID);
    EXPECT_EQ(updateChannelConfig(-1, 0, {3, 4}, {}), ERR_BOARD_NO_NOT_VALID);
    EXPECT_EQ(updateChannelConfig(0, 4, {3, 4}, {}), ERR_CHANNEL_NOT_AVAILABLE);
    EXPECT_EQ(updateChannelConfig(0, 9, {3, 4}, {}), ERR_CHANNEL_NOT_AVAILABLE);
    EXPECT_EQ(counts(), before);
}

} // namespace channel_config_test
