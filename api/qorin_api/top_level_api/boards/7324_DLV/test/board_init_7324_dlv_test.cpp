/*
 * Checks the start-up of the board family: the expander pulse, the sensor frame and the LED
 * colour, and that a failing step does not keep the later ones from running. The LED fake reports
 * into the services' call list, while expander and sensor traffic is read from the fake bus.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/board_init_7324_dlv.h"

#include "qorin_api/testing/fake_lifecycle_services.h"
#include "qorin_api/testing/recording_id_led.h"
#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace init7324_test {

using boards_7324_dlv::initQorin_7324_Family;
using plugin_test::PluginBoard;

using Bytes = std::vector<uint8_t>;

class InitQorin7324Family : public ::testing::Test {
protected:
    InitQorin7324Family() { led.fit(b.board()); }

    PluginBoard b {16};
    // Declared before led, so it outlives the callback in led that calls into it.
    qn_testing::FakeLifecycleServices services;
    // The board names the family's LED class; its calls land among the services' calls.
    qn_testing::RecordingIdLed led {[this](int board, uint32_t colour) { return services.noteIdLed(board, colour); }};
};

TEST_F(InitQorin7324Family, PulsesTheExpanderProgramsTheSensorAndLightsTheLed)
{
    EXPECT_EQ(initQorin_7324_Family(0), 0);
    // Direction 0 makes the TCA6424's pins outputs, without which the two images of the pulse
    // would not reach the pins.
    EXPECT_EQ(b.expanderImages(0x10000, 0x8C), (std::vector<uint32_t> {0}));
    EXPECT_EQ(b.expanderImages(0x10000), (std::vector<uint32_t> {0x10FFFF, 0}));
    const auto frames = b.bus.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), (qn_testing::FakeI2cBus::Frame {0x20000, Bytes {0x90, 0x01, 0x60, 0xA0}}));
    EXPECT_EQ(b.sleeps.sleeps(), (std::vector<uint32_t> {10, 10}));
    EXPECT_EQ(services.calls(), (std::vector<std::string> {"UpdateIDLed 0 2"}));
}

TEST_F(InitQorin7324Family, FailedDirectionSkipsOnlyThePulse)
{
    // The failures are used up by the direction's retries, so the sensor frame that follows gets
    // through.
    b.bus.failNext(10); // the first byte of each of the direction's attempts
    EXPECT_EQ(initQorin_7324_Family(0), ERR_SET_VALUE);
    EXPECT_TRUE(b.expanderImages(0x10000).empty());
    EXPECT_TRUE(b.sleeps.sleeps().empty());
    EXPECT_EQ(b.bus.frames().back().bytes, (Bytes {0x90, 0x01, 0x60, 0xA0}));
    EXPECT_EQ(services.calls(), (std::vector<std::string> {"UpdateIDLed 0 2"}));
}

TEST_F(InitQorin7324Family, ALaterErrorReplacesTheResult)
{
    services.script("UpdateIDLed", 0, ERR_INTERNAL_ERROR);
    EXPECT_EQ(initQorin_7324_Family(0), ERR_INTERNAL_ERROR);
    // Both images of the pulse went out, so the error stems from the LED step alone and still
    // becomes the overall result.
    EXPECT_EQ(b.expanderImages(0x10000).size(), 2U);
}

} // namespace init7324_test
