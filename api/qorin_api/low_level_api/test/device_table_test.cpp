/*
 * Checks the device table's layout and lookups on a scoped table, which gives each test records in
 * their default state. Records are reached through the scoped object and through the global
 * functions, and both must lead to the same storage.
 */
#include "qorin_api/low_level_api/device_table.h"

#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <utility>

namespace device_table_test {

TEST(QorinDeviceTable, HoldsOneRecordPerBoardNumberWithUnsetMarks)
{
    qn_testing::ScopedDeviceTable table;
    EXPECT_EQ(deviceTable().records.size(), 129u);
    EXPECT_EQ(deviceTable().count, 0);
    const QorinDeviceRecord& record = table.record(128);
    EXPECT_EQ(record.DrvHandle, nullptr);
    EXPECT_EQ(record.m_device_no, 0xFFFFFFFFu);
    EXPECT_EQ(record.m_slot_no, -1);
    EXPECT_EQ(record.m_segment_no, -1);
    EXPECT_EQ(record.m_enclosure_no, -1);
    EXPECT_EQ(record.m_feature_bits, -1);
    EXPECT_EQ(record.m_mcu_fw_version, -1);
    ASSERT_EQ(record.m_sample_rates.size(), 2u); // the sample rate and the output sample rate
    // The handle must stay the first member, at the address of the record itself; putting a field
    // before it breaks this.
    EXPECT_EQ(static_cast<const void*>(&record), static_cast<const void*>(&record.DrvHandle));
}

TEST(QorinDeviceTable, LooksUpOnlyBoardNumbersOfTheTable)
{
    qn_testing::ScopedDeviceTable table;
    for (const int boardNo : {-1, 129, 100000})
        EXPECT_EQ(deviceChannelCounts(boardNo), nullptr) << boardNo;
    // Written through the scoped table and read back through the lookup, for the last valid board
    // number.
    table[128].uart = 3;
    ASSERT_NE(deviceChannelCounts(128), nullptr);
    EXPECT_EQ(deviceChannelCounts(128)->uart, 3);
    EXPECT_EQ(deviceRecord(0), &deviceTable().records[0]);
}

TEST(QorinDeviceTable, RecordsMoveWhole)
{
    qn_testing::ScopedDeviceTable table;
    table.record(1).m_trigger_levels["TrigA"] = {1.5F, 2.5F};
    table.record(1).m_slot_no = 7;
    // The swap must carry the map along with the plain fields. Record 1 ends up with the default
    // contents of record 0, so its map is empty and nothing is left behind or shared.
    std::swap(deviceTable().records[0], deviceTable().records[1]);
    EXPECT_EQ(table.record(0).m_slot_no, 7);
    EXPECT_EQ(table.record(0).m_trigger_levels.at("TrigA").second, 2.5F);
    EXPECT_TRUE(table.record(1).m_trigger_levels.empty());
}

} // namespace device_table_test
