/*
 * Tests the termination updater on a fake register file and the family row that hands it out. The
 * fixture opens board 0 in a scoped device table; each case sets a channel's termination in the
 * record, presets the register and compares the one word written. The last test needs no device,
 * as it inspects the row and runs its init function.
 */
#include "qorin_api/top_level_api/boards/CC2/board_family_cc2.h"
#include "qorin_api/top_level_api/boards/CC2/chassis_controller_termination.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace chassis_controller_termination_test {

constexpr uint32_t kCc2Bar = 1;
constexpr uint32_t kTermination = 0x602C;

class ChassisControllerTermination : public ::testing::Test {
protected:
    ChassisControllerTermination()
    {
        deviceTable().count = 1;
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};
    param_update_can::ChassisController2 updater;

private:
    // Its address serves as the driver handle in the record, so it has to live as long as the
    // fixture.
    int handle_ = 0;
};

TEST_F(ChassisControllerTermination, OneBitPerChannelTheOthersKept)
{
    struct Case {
        int channel;
        int32_t termination;
        uint32_t before;
        uint32_t after;
    };
    // Channel c owns bit 8c + 4. For channel 1 that is bit 12, mask 0x1000, so the fourth row ends
    // at 0; for channel 3 it is 0x10000000, and 0xFFFFFFFF becomes 0xEFFFFFFF.
    const Case cases[] = {
        {2, 1, 0x01000001, 0x01100001},  // bit 20
        {0, 1, 0x00000000, 0x00000010},
        {3, 0, 0xFFFFFFFF, 0xEFFFFFFF},  // bit 28 cleared
        {1, 0x7FFFFC00, 0x00001000, 0x00000000}, // not used counts as off
        {4, 1, 0x12345678, 0x12345678},  // no such channel: rewritten as read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        table.record(0).m_can_channels[static_cast<size_t>(c.channel)].termination = c.termination;
        registers.preset(kCc2Bar, kTermination, c.before);
        // Clears the log before the call so that the comparison sees this case's write alone.
        registers.clearLog();
        EXPECT_EQ(updater.updateTermination(0, c.channel), 0);
        EXPECT_EQ(registers.writesTo(kCc2Bar, kTermination), (std::vector<uint32_t> {c.after}));
    }
}

TEST_F(ChassisControllerTermination, AFailedReadWritesNothingAndAFailedWriteIsReported)
{
    table.record(0).m_can_channels[0].termination = 1;
    registers.failReads(kCc2Bar, kTermination);
    EXPECT_EQ(updater.updateTermination(0, 0), ERR_GET_VALUE);
    // A word built without a valid read would overwrite the other channels' bits, so the write
    // must not happen.
    EXPECT_TRUE(registers.writes().empty());

    // This backend has no failing read, so the update gets as far as the refused write.
    qn_testing::RegisterFileBackend refusing {DevGetBackendMode()};
    refusing.failWrites(kCc2Bar, kTermination);
    EXPECT_EQ(updater.updateTermination(0, 0), ERR_INTERNAL_ERROR);
}

TEST(Cc2BoardFamily, InitialisesWithNothingToDoAndNamesItsTerminationUpdater)
{
    const board_plugins::BoardFamily family = boards_cc2::boardFamily();
    ASSERT_EQ(family.initSequences.size(), 1U);
    EXPECT_EQ(family.initSequences[0].name, "initChassisController");
    for (const int board : {0, 5, -1})
        EXPECT_EQ(family.initSequences[0].run(board), 0);
    ASSERT_EQ(family.canUpdaters.size(), 2U) << "both revisions";
    for (const auto& [choice, archetype] : {std::pair {family.canUpdaters[0], "TAT_CTRL_V2"}, {family.canUpdaters[1], "TAT_CTRL_V2A"}}) {
        EXPECT_EQ(choice.key, archetype);
        // The factory returns a base pointer; the cast proves the concrete class behind both keys.
        EXPECT_NE(std::dynamic_pointer_cast<param_update_can::ChassisController2>(choice.make(0)), nullptr) << archetype;
    }
}

} // namespace chassis_controller_termination_test
