/*
 * Checks the device table exactly as loading the library leaves it: no boards counted, and each of
 * the 129 records carrying its unset marks. It reads the global table directly and changes
 * nothing, since any helper that resets the table would hide what the load itself had done. The
 * last lines check that the lookup by board number stops at the table's end.
 */
#include "qorin_api/low_level_api/device_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace device_table_load_test {

// The Scalar members of an AI channel record, all invalid until a setter writes them.
constexpr Scalar tagBOARD_AI_CHANNEL_PROP::* kAiScalars[] = {
    &tagBOARD_AI_CHANNEL_PROP::shuntresistance, &tagBOARD_AI_CHANNEL_PROP::ShuntTarget,
    &tagBOARD_AI_CHANNEL_PROP::powerpeak, &tagBOARD_AI_CHANNEL_PROP::powercontinous,
    &tagBOARD_AI_CHANNEL_PROP::SensorRes0, &tagBOARD_AI_CHANNEL_PROP::delaycompensation,
    &tagBOARD_AI_CHANNEL_PROP::effectivedelaycompensation, &tagBOARD_AI_CHANNEL_PROP::OffsetCompensation,
    &tagBOARD_AI_CHANNEL_PROP::OutputValueWindow, &tagBOARD_AI_CHANNEL_PROP::Phase,
    &tagBOARD_AI_CHANNEL_PROP::Frequency, &tagBOARD_AI_CHANNEL_PROP::DutyCycle,
    &tagBOARD_AI_CHANNEL_PROP::Symmetry, &tagBOARD_AI_CHANNEL_PROP::Amplitude,
    &tagBOARD_AI_CHANNEL_PROP::Offset, &tagBOARD_AI_CHANNEL_PROP::SensorSupply,
};

// Called for each AI channel of each record. A channel counts as untouched when its range nodes
// are unset, its Scalars are invalid and the sampled plain fields are zero.
void expectDefaultAiChannel(const tagBOARD_AI_CHANNEL_PROP& channel)
{
    for (const _sValNode& node : {channel.HWRangeNode0, channel.HWRangeNode1}) {
        EXPECT_EQ(node.ID, -1);
        // NaN is unequal to everything, itself included, so an equality check could not pass here.
        EXPECT_TRUE(std::isnan(node.fVal));
    }
    for (const auto member : kAiScalars) {
        // Validity alone is not enough: the unit and the value must be at their defaults too, so
        // that no stale number hides behind an invalid mark.
        EXPECT_FALSE((channel.*member).isValid());
        EXPECT_EQ((channel.*member).unit, UNIT_INVALID);
        EXPECT_EQ((channel.*member).value, 0.0F);
    }
    EXPECT_EQ(channel.Used, 0u);
    EXPECT_EQ(channel.Mode, 0u);
    EXPECT_EQ(channel.InputType, 0u);
    EXPECT_EQ(channel.RangeMax, 0.0F);
    EXPECT_EQ(channel.SampleRateDivider, 0u);
    EXPECT_EQ(channel.firfilter_skipper[3], 0u);
    EXPECT_EQ(channel.Coefficient[8], 0.0F);
}

// Runs in a process of its own: nothing but the library's load has touched the table.
TEST(DeviceTableAtLoad, HoldsNoBoardsAndEveryRecordInItsDefaultState)
{
    const QorinDeviceTable& table = deviceTable();
    EXPECT_EQ(table.count, 0);
    // Fatal on a mismatch, because the loop and the lookups at the end index the records up to
    // 128.
    ASSERT_EQ(table.records.size(), 129u);
    for (int board = 0; board < kDeviceTableSize; ++board) {
        const QorinDeviceRecord& record = table.records[static_cast<size_t>(board)];
        // The helper's failures point at lines that all boards share, so the trace adds the board
        // number to them.
        SCOPED_TRACE(board);
        EXPECT_EQ(record.m_board_type, -1);
        // The field is unsigned, so its unset mark is the bit pattern of -1.
        EXPECT_EQ(record.m_device_no, 0xFFFFFFFFu);
        for (const int32_t unset : {record.m_feature_bits, record.m_mcu_fw_version, record.m_pci_bus_no,
                                    record.m_pci_dev_no, record.m_slot_no, record.m_segment_no, record.m_enclosure_no})
            EXPECT_EQ(unset, -1);
        EXPECT_EQ(record.m_base_model, 0);
        EXPECT_EQ(record.m_channel_counts.ai, 0);
        EXPECT_EQ(record.DrvHandle, nullptr);
        EXPECT_STREQ(record.m_driver_name, "");
        for (const uint8_t flag : {record.m_acq_running, record.m_opened.load(), record.m_open_optional,
                                   record.m_model_default_eeprom})
            EXPECT_EQ(flag, 0);
        EXPECT_FALSE(record.m_acq.AcqProp.StartDelay.isValid());
        EXPECT_FALSE(record.m_acq.AcqProp.CorrLimit.isValid());
        for (const tagBOARD_AI_CHANNEL_PROP& channel : record.m_ai_channels)
            expectDefaultAiChannel(channel);
        for (const AiUpdateState& update : record.m_ai_update)
            EXPECT_EQ(update.changed, 0);
        EXPECT_TRUE(record.m_trigger_levels.empty());
        EXPECT_TRUE(record.m_const_sources.empty());
    }
    // The lookup succeeds for 128 although the count is 0: it is bounded by the table's size, so a
    // found record does not mean that a board is present.
    EXPECT_EQ(deviceRecord(128), &table.records[128]);
    EXPECT_EQ(deviceRecord(129), nullptr);
}

} // namespace device_table_load_test
