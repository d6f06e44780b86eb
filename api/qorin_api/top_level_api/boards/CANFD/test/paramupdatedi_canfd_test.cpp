/*
 * Runs the CAN-FD digital input updater against a fake register file and a scoped device table.
 * updateHardware condenses the used marks of the input channels into one bus enable word and two
 * flags in the device record. getChannelConfig then answers from those flags, so most tests call
 * updateHardware first and compare the written word, the flags and the derived state.
 */
#include "qorin_api/top_level_api/boards/CANFD/paramupdatedi_canfd.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace paramupdatedi_canfd_test {

constexpr uint32_t kDiBar = 1;
constexpr uint32_t kDioBusEnable = 0x40A0;

class UpdateDiCanFd : public ::testing::Test {
protected:
    UpdateDiCanFd()
    {
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        record().m_channel_counts.dio = 64;
    }
    QorinDeviceRecord& record() { return table.record(0); }
    // The second argument stores a mark other than 1, for lines that must not count as used.
    void use(std::initializer_list<int> channels, uint8_t mark = 1)
    {
        for (const int ch : channels)
            record().m_di_channels[static_cast<size_t>(ch)].used = mark;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};
    paramupdatedi::UpdateDI_CANFD updater;

private:
    int handle_ = 0;
};

TEST_F(UpdateDiCanFd, EnablesTheGroupsOfUsedLinesAndSetsTheFlags)
{
    use({0, 9, 60});
    use({20}, 2); // only 1 counts as used
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(registers.writesTo(kDiBar, kDioBusEnable), (std::vector<uint32_t> {0x83}));
    EXPECT_EQ(record().m_di_bus[0].enabled, 1);
    EXPECT_EQ(record().m_di_bus[1].enabled, 0);
    const BOARD_CHANNEL_CONFIG state = updater.getChannelConfig(0);
    EXPECT_EQ(state.count, 1U);
    EXPECT_EQ(state.elementSize, 1U);
}

TEST_F(UpdateDiCanFd, ThirtyTwoUsedChannelsSetTheSecondFlag)
{
    for (int ch = 0; ch < 32; ++ch)
        use({ch});
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(registers.writesTo(kDiBar, kDioBusEnable), (std::vector<uint32_t> {0x0F}));
    const BOARD_CHANNEL_CONFIG state = updater.getChannelConfig(0);
    EXPECT_EQ(state.count, 2U);
    EXPECT_EQ(state.elementSize, 1U);
}

TEST_F(UpdateDiCanFd, NothingUsedOrNoChannelsWriteZero)
{
    use({5});
    record().m_channel_counts.dio = 0;
    // A flag left over from an earlier configuration must be cleared, or the count below would not
    // be 0.
    record().m_di_bus[1].enabled = 1;
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(registers.writesTo(kDiBar, kDioBusEnable), (std::vector<uint32_t> {0}));
    const BOARD_CHANNEL_CONFIG state = updater.getChannelConfig(0);
    EXPECT_EQ(state.count, 0U);
    EXPECT_EQ(state.elementSize, 0U);
}

TEST_F(UpdateDiCanFd, TheChannelStateFollowsTheFlagsAlone)
{
    struct Case {
        uint8_t any, wide;
        uint32_t first, second;
    };
    // The count is the sum of both flags, and the element size is 1 as soon as either is set.
    for (const Case c : {Case {0, 0, 0, 0}, Case {1, 0, 1, 1}, Case {1, 1, 2, 1}, Case {0, 1, 1, 1}}) {
        record().m_di_bus[0].enabled = c.any;
        record().m_di_bus[1].enabled = c.wide;
        const BOARD_CHANNEL_CONFIG state = updater.getChannelConfig(0);
        EXPECT_EQ(state.count, c.first);
        EXPECT_EQ(state.elementSize, c.second);
    }
    EXPECT_TRUE(registers.reads().empty());
}

TEST_F(UpdateDiCanFd, AnUnconfirmedBusWriteIsAnError)
{
    use({3});
    registers.failWrites(kDiBar, kDioBusEnable);
    // The flags are stored even though the write fails, so an error does not mean an unchanged
    // record.
    EXPECT_EQ(updater.updateHardware(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(record().m_di_bus[0].enabled, 1) << "the flags keep what was computed";
}

} // namespace paramupdatedi_canfd_test
