#include "qorin_api/low_level_api/device_table.h"

#include <gtest/gtest.h>

namespace {

// Runs in a process of its own: nothing but the library's load has touched the table.
TEST(DeviceTableAtLoad, HoldsNoBoardsAndEveryRecordInItsDefaultState)
{
    const QorinDeviceTable& table = deviceTable();
    EXPECT_EQ(table.count, 0);
    ASSERT_EQ(table.records.size(), 129u);
    for (int board = 0; board < kDeviceTableSize; ++board) {
        const QorinDeviceRecord& record = table.records[static_cast<size_t>(board)];
        SCOPED_TRACE(board);
        EXPECT_EQ(record.m_board_type, -1);
        EXPECT_EQ(record.m_device_no, 0xFFFFFFFFu);
        for (const int32_t unset : {record.m_feature_bits, record.m_mcu_fw_version, record.m_pci_bus_no,
                                    record.m_pci_dev_no, record.m_slot_no, record.m_segment_no, record.m_enclosure_no})
            EXPECT_EQ(unset, -1);
        EXPECT_EQ(record.m_base_model, 0);
        EXPECT_EQ(record.m_channel_counts.ai, 0);
        EXPECT_EQ(record.DrvHandle, nullptr);
        EXPECT_STREQ(record.m_driver_name, "");
        for (const uint8_t flag : {record.m_acq_running, record.m_opened, record.m_open_optional,
                                   record.m_model_default_eeprom})
            EXPECT_EQ(flag, 0);
        EXPECT_FALSE(record.m_acq.AcqProp.StartDelay.isValid());
        EXPECT_FALSE(record.m_acq.AcqProp.CorrLimit.isValid());
        EXPECT_EQ(record.m_ai_channels[31].used, 0);
        EXPECT_TRUE(record.m_trigger_levels.empty());
        EXPECT_TRUE(record.m_const_sources.empty());
    }
    EXPECT_EQ(deviceRecord(128), &table.records[128]);
    EXPECT_EQ(deviceRecord(129), nullptr);
}

} // namespace
