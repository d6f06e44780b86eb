#include "qorin_api/top_level_api/boards/8652_MULTI/side_strategies_8652_multi.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace multi8652_side_test {

class Multi8652Side : public ::testing::Test {
protected:
    // Register 1 of the PCA9554 at 0x70 + 2 * device on the word, as written.
    std::vector<uint8_t> outputs(uint32_t channelWord, int device) const
    {
        std::vector<uint8_t> values;
        for (const auto& frame : board.bus.frames())
            if (frame.channel == channelWord && frame.bytes.size() == 3 && frame.bytes[0] == 0x70 + 2 * device &&
                frame.bytes[1] == 1)
                values.push_back(frame.bytes[2]);
        return values;
    }
    plugin_test::PluginBoard board {8};
};

TEST_F(Multi8652Side, IdLedColours)
{
    idled_board::IDLEDUpdate_MULTI8652 led;
    for (const auto& [colour, value] : {std::pair {0u, 0xC0}, std::pair {1u, 0x80}, std::pair {2u, 0x40}, std::pair {3u, 0x00}}) {
        board.bus.clearTrace();
        EXPECT_EQ(led.UpdateIDLed(0, colour), 0);
        EXPECT_EQ(outputs(0x4000000, 2), std::vector<uint8_t> {static_cast<uint8_t>(value)}) << colour;
    }
    board.bus.clearTrace();
    EXPECT_EQ(led.UpdateIDLed(0, 4), ERR_IDLEDBOARD_COLOR_SUPPORTED);
    EXPECT_TRUE(board.bus.frames().empty());
}

TEST_F(Multi8652Side, TerminationKeepsTheOtherBits)
{
    param_update_can::Qorin8652Multi can;
    board.record().m_can_channels[1].termination = 1;
    board.bus.answerReads({0xFF});
    EXPECT_EQ(can.updateTermination(0, 1), 0);
    EXPECT_EQ(outputs(0x10000, 0), std::vector<uint8_t> {0xF7});

    board.bus.clearTrace();
    board.bus.answerReads({0x05});
    EXPECT_EQ(can.updateTermination(0, 0), 0);
    EXPECT_EQ(outputs(0x10000, 0), std::vector<uint8_t> {0x0D}) << "channel 0 off";

    board.bus.clearTrace();
    board.bus.failByteReads(true);
    EXPECT_EQ(can.updateTermination(0, 1), ERR_GET_VALUE);
    EXPECT_TRUE(outputs(0x10000, 0).empty()) << "an unread byte is not written back";
}

TEST_F(Multi8652Side, TedsBridgeOnTheChannelsSegment)
{
    teds::TEDSHWAccess_8652multi teds;
    EXPECT_EQ(teds.getI2CChannel(0, 0), 0x10000u);
    EXPECT_EQ(teds.getI2CChannel(0, 7), 0x800000u);
    EXPECT_EQ(teds.getI2CChannel(0, 8), 0u);
    EXPECT_EQ(teds.prepareHardware(0, 3), 0);
    EXPECT_EQ(teds.restoreHardware(0, 3), 0);
    EXPECT_TRUE(board.bus.frames().empty());
}

} // namespace multi8652_side_test
