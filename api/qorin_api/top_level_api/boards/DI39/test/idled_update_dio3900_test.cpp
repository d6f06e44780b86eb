/*
 * Drives the LED updater against a fake I2C bus and compares the frames that reach it with the
 * colour table. The fixture supplies one opened device record for board 0, and the tests then look
 * at the frames, trace or writes the bus has recorded. The last test needs no device and checks
 * the family record alone.
 */
#include "qorin_api/top_level_api/boards/DI39/dio3900_board_family.h"
#include "qorin_api/top_level_api/boards/DI39/idled_update_dio3900.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace idled_update_dio3900_test {

using LedBytes = std::vector<uint8_t>;

class IdLedDio3900 : public ::testing::Test {
protected:
    IdLedDio3900()
    {
        // Board 0 is one record with the opened flag and a non-null handle; handle_ serves only as
        // an address.
        deviceTable().count = 1;
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeI2cBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    idled_board::IDLEDUpdate_DIO3900 led;

private:
    int handle_ = 0;
};

// The expander of device index 2 answers at write address 0x74; register 1 is its output port.
TEST_F(IdLedDio3900, EachColourWritesItsOutputRegisterOnTheBoardBus)
{
    for (uint32_t colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE(colour);
        // Frames of earlier colours are dropped here, or the count of one below would fail from
        // the second colour on.
        bus.clearTrace();
        EXPECT_EQ(led.UpdateIDLed(0, colour), 0);
        ASSERT_EQ(bus.frames().size(), 1U);
        EXPECT_EQ(bus.frames()[0].channel, 0x04000000U);
        EXPECT_EQ(bus.frames()[0].bytes, (LedBytes {0x74, 1, idled_board::IDLEDUpdate_DIO3900::kOutputs[colour]}));
    }
    // Literal values pin the table itself, because the loop compares the writes with that same
    // table.
    EXPECT_EQ(idled_board::IDLEDUpdate_DIO3900::kOutputs[0], 0xC0);
    EXPECT_EQ(idled_board::IDLEDUpdate_DIO3900::kOutputs[2], 0x40);
}

TEST_F(IdLedDio3900, AColourAboveThreeTouchesNoBus)
{
    for (const uint32_t colour : {4U, 0xFFFFFFFFU}) {
        EXPECT_EQ(led.UpdateIDLed(0, colour), ERR_IDLEDBOARD_COLOR_SUPPORTED);
        EXPECT_TRUE(bus.trace().empty());
        EXPECT_TRUE(bus.writes().empty());
    }
}

TEST_F(IdLedDio3900, AFailedChannelSelectionSkipsTheExpander)
{
    // Colour 1 passes the range check, so the call gets as far as the channel selection that fails
    // here.
    bus.failWrites(1, qn_testing::FakeI2cBus::kChannelClockRegister);
    EXPECT_GT(led.UpdateIDLed(0, 1), 0);
    EXPECT_TRUE(bus.frames().empty());
}

TEST(Dio3900BoardFamily, NamesItsLedUpdater)
{
    const board_plugins::BoardFamily family = dio3900_board::boardFamily();
    ASSERT_EQ(family.idLedUpdaters.size(), 1U);
    EXPECT_EQ(family.idLedUpdaters[0].key, "IdLed_DI39");
    EXPECT_NE(std::dynamic_pointer_cast<idled_board::IDLEDUpdate_DIO3900>(family.idLedUpdaters[0].make(0)), nullptr);
}

} // namespace idled_update_dio3900_test
