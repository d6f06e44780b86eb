/*
 * Checks the TEDS line selection of the 8652 dSTG on a simulated board: prepareHardware must merge
 * the channel's bits into the byte it reads and then wait, restoreHardware must leave the bus
 * alone, and getI2CChannel must name the board segment.
 */
#include "qorin_api/top_level_api/boards/8652_DSTG/tedshw_access_8652dstg.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dstg8652_teds_test {

class Dstg8652Teds : public ::testing::Test {
protected:
    // The bytes written to the output register of PCA9554 device 2 (the line selection).
    std::vector<uint8_t> lines() const { return board.pca9554Outputs(0x4000000, 2); }

    plugin_test::PluginBoard board {8};
    teds::TEDSHWAccess_8652dstg teds;
};

TEST_F(Dstg8652Teds, LineToTheChannelsConnector)
{
    struct Case {
        int channel;
        uint8_t held;
        uint8_t written;
    };
    // Channel 5 gives 5 << 5 = 0xA0, which with the low five bits of 0x1F makes 0xBF. Channel 13
    // has the same low three bits and so selects the same line.
    for (const Case& c : {Case {5, 0x1F, 0xBF}, Case {2, 0xE3, 0x43}, Case {0, 0xFF, 0x1F}, Case {13, 0x00, 0xA0}}) {
        board.bus.clearTrace();
        board.bus.answerReads({c.held});
        EXPECT_EQ(teds.prepareHardware(0, c.channel), 0) << c.channel;
        EXPECT_EQ(lines(), std::vector<uint8_t> {c.written}) << c.channel;
    }
    // clearTrace leaves the recorded sleeps alone, so the waits of the four calls add up here.
    EXPECT_EQ(board.sleeps.sleeps(), (std::vector<uint32_t> {5, 5, 5, 5}));
}

TEST_F(Dstg8652Teds, FailedReadWritesNothingButWaits)
{
    board.bus.failByteReads(true);
    EXPECT_EQ(teds.prepareHardware(0, 5), ERR_GET_VALUE);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(board.sleeps.sleeps(), std::vector<uint32_t> {5});
}

TEST_F(Dstg8652Teds, RestoreTouchesNothingAndTheBridgeIsOnTheBoardSegment)
{
    EXPECT_EQ(teds.restoreHardware(0, 5), 0);
    EXPECT_TRUE(board.bus.frames().empty());
    EXPECT_TRUE(board.sleeps.sleeps().empty());
    EXPECT_EQ(teds.getI2CChannel(0, 0), 0x4000000u);
    EXPECT_EQ(teds.getI2CChannel(0, 7), 0x4000000u);
}

} // namespace dstg8652_teds_test
