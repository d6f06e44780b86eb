/*
 * Checks the termination updater of the CAN board against a fake I2C bus: the byte it writes for a
 * given record and port value, and that a failed read leads to no write. The fixture opens device
 * 0 in a scoped device table. Each case sets the record, clears the trace and prepares the bus
 * answer before it calls the updater, then looks at the recorded frames.
 */
#include "qorin_api/top_level_api/boards/CAN/can_board_family.h"
#include "qorin_api/top_level_api/boards/CAN/qorin_can_termination.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorin_can_termination_test {

using Bytes = std::vector<uint8_t>;

class QorinCanTermination : public ::testing::Test {
protected:
    QorinCanTermination()
    {
        deviceTable().count = 1;
        // The handle only has to be a non-null address; the fake bus takes the place of the
        // device.
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeI2cBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    param_update_can::QorinCan updater;

private:
    int handle_ = 0;
};

// The expander of device index 3 (write address 0x76) on the board bus; output port register 1.
TEST_F(QorinCanTermination, OneBitPerChannelClearedForTerminationOn)
{
    struct Case {
        int32_t termination;
        uint8_t port;
        uint8_t written;
    };
    // The first case starts with all bits set and must clear bit 2 alone; the others start from 0
    // and must set it alone. The third shows that a value other than 0 and 1 counts as off.
    const Case cases[] = {{1, 0xFF, 0xFB}, {0, 0x00, 0x04}, {0x7FFFFC00, 0x00, 0x04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.termination);
        table.record(0).m_can_channels[2].termination = c.termination;
        // Without this the frames of the previous case would still be in the trace.
        bus.clearTrace();
        bus.answerReads({c.port});
        EXPECT_EQ(updater.updateTermination(0, 2), 0);
        const std::vector<Bytes> frames = bus.frameBytes();
        ASSERT_FALSE(frames.empty());
        // The write has to be the last frame, after the read it is based on: address, register,
        // value.
        EXPECT_EQ(frames.back(), (Bytes {0x76, 1, c.written}));
    }
}

TEST_F(QorinCanTermination, AFailedReadWritesNothing)
{
    table.record(0).m_can_channels[1].termination = 1;
    bus.clearTrace();
    bus.failByteReads(true);
    EXPECT_EQ(updater.updateTermination(0, 1), ERR_GET_VALUE);
    // A port write is a three-byte frame to 0x76. The read may still put shorter frames on the
    // bus, so an empty trace is not demanded.
    for (const Bytes& frame : bus.frameBytes())
        EXPECT_FALSE(frame.size() == 3 && frame[0] == 0x76) << "no write of the output port";
}

TEST(CanBoardFamily, NamesItsTerminationUpdater)
{
    const board_plugins::BoardFamily family = can_board::boardFamily();
    ASSERT_EQ(family.canUpdaters.size(), 1U);
    EXPECT_EQ(family.canUpdaters[0].key, "TAT_CAN");
    // The cast shows that the factory makes the real updater; the 3 is an arbitrary board number.
    EXPECT_NE(std::dynamic_pointer_cast<param_update_can::QorinCan>(family.canUpdaters[0].make(3)), nullptr);
}

} // namespace qorin_can_termination_test
