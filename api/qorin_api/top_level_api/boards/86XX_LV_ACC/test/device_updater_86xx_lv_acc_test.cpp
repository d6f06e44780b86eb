#include "qorin_api/top_level_api/boards/86XX_LV_ACC/device_updater_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace device_updater_86xx_lv_acc_test {

using namespace boards_86xx_lv_acc;
using Texts = std::vector<std::string>;

TEST(Routes86xx, EachChannelBehindItsMultiplexerPort)
{
    const I2CMuxPath expected[] = {{0xE0, 0x40000, 0}, {0xE0, 0x40000, 1}, {0xE0, 0x40000, 2},
                                   {0xE0, 0x40000, 3}, {0xE2, 0x40000, 0}, {0xE2, 0x40000, 1}};
    for (int c = 0; c < 6; ++c) {
        I2CMuxPath route;
        get86xxI2CMuxPath(I2C_DEVICE_KIND_AI_CHANNEL, c, route);
        EXPECT_EQ(route, expected[c]) << c;
        EXPECT_EQ(channelRoute(c), expected[c]) << c;
    }
    EXPECT_EQ(toString(expected[4]), "(0xe2, 0x40000, 0)");

    const I2CMuxPath untouched {0x12, 3, 4};
    for (const auto& [kind, channel] : {std::pair {5, 0}, {6, 6}, {6, -1}}) {
        I2CMuxPath route = untouched;
        get86xxI2CMuxPath(kind, channel, route);
        EXPECT_EQ(route, untouched) << kind << "/" << channel;
    }
    EXPECT_FALSE(channelRoute(6));
}

class DeviceUpdater86xx : public ::testing::Test {
protected:
    qn_testing::FrontEndBoard board {6};
    const int boardNo = 0;
};

TEST_F(DeviceUpdater86xx, ModeFieldOfTheChannelOnly)
{
    const struct {
        int mode;
        uint32_t field;
    } cases[] = {{4, 0x8}, {55, 0x0}, {1, 0x4}, {0, 0x4}};
    for (const auto& c : cases) {
        board.bus.preset(1, kModeBitsRegister, 0xFFFFFFFF);
        EXPECT_EQ(updateChannelModeBits(boardNo, 2, c.mode), 0);
        EXPECT_EQ(board.bus.value(1, kModeBitsRegister), 0xFFFFF0FFu | c.field << 8) << c.mode;
    }
}

TEST_F(DeviceUpdater86xx, ModeFieldFailures)
{
    board.bus.preset(1, kModeBitsRegister, 0x11111111);
    board.bus.failReads(1, kModeBitsRegister);
    EXPECT_EQ(updateChannelModeBits(boardNo, 0, 4), ERR_GET_VALUE) << "no read, so no other channel's field is lost";
    EXPECT_TRUE(board.bus.writesTo(1, kModeBitsRegister).empty());
}

TEST_F(DeviceUpdater86xx, ARefusedModeFieldWrite)
{
    board.bus.failWrites(1, kModeBitsRegister);
    EXPECT_EQ(updateChannelModeBits(boardNo, 0, 4), ERR_INTERNAL_ERROR);
}

TEST_F(DeviceUpdater86xx, ExpanderReadModifyWrite)
{
    const I2CMuxPath route = *channelRoute(5);
    board.bus.group(kChannelClock, 5).tca6424 = 0x0000F0;
    std::vector<uint32_t> seen;
    const auto modify = [&](TCA6424Image& image) {
        seen.push_back(static_cast<uint32_t>(image.to_ulong()));
        image.set(0);
        return -124011;
    };
    EXPECT_EQ(updateTCA6424(boardNo, route, modify, false), -124011) << "a modifier's warning is the answer";
    EXPECT_EQ(board.bus.group(kChannelClock, 5).tca6424, 0x0000F1u);
    EXPECT_EQ(board.bus.muxControl(kChannelClock, 0xE2), 0) << "released";

    board.bus.clearTransfers();
    EXPECT_EQ(updateTCA6424(boardNo, route, modify, true), -124011);
    EXPECT_EQ(seen.back(), 0u) << "skipRead starts from 0";
    EXPECT_EQ(board.bus.transferTexts(), (Texts {"@40000 E2 w 02", "@40000:5 44 w 84 01 00 00", "@40000 E2 w 00"}));
}

TEST_F(DeviceUpdater86xx, AFailedExpanderReadWritesNothing)
{
    const I2CMuxPath route = *channelRoute(1);
    board.bus.refuse(0x44, {}, {}, true);
    bool called = false;
    const int result = updateTCA6424(
        boardNo, route,
        [&](TCA6424Image&) {
            called = true;
            return 0;
        },
        false);
    EXPECT_GT(result, 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(board.bus.group(kChannelClock, 1).tca6424, 0u);
    EXPECT_EQ(board.bus.transferTexts().back(), "@40000 E0 w 00") << "released after the failure too";
}

TEST_F(DeviceUpdater86xx, DacWriteLeavesThePortSelected)
{
    EXPECT_EQ(updateMCP4725(boardNo, *channelRoute(3), 1600), 0);
    EXPECT_EQ(board.bus.group(kChannelClock, 3).mcp4725, 1600);
    EXPECT_EQ(board.bus.muxControl(kChannelClock), 0x08);

    board.bus.refuse(0xE0);
    EXPECT_GT(updateMCP4725(boardNo, *channelRoute(0), 5), 0) << "the select's error, and no DAC write";
    EXPECT_EQ(board.bus.group(kChannelClock, 0).mcp4725, 0);
}

} // namespace device_updater_86xx_lv_acc_test
