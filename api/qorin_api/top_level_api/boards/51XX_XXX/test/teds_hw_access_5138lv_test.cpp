#include "qorin_api/top_level_api/boards/51XX_XXX/teds_hw_access_5138lv.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace teds_5138_test {

using Bytes = std::vector<uint8_t>;
using plugin_test::PluginBoard;

// The output-port writes of the two expanders (write addresses 0x72 and 0x76, register 1).
std::vector<Bytes> selectWrites(const PluginBoard& board)
{
    std::vector<Bytes> writes;
    for (const auto& frame : board.bus.frames())
        if (frame.channel == 0x08000000 && frame.bytes.size() == 3 && (frame.bytes[0] == 0x72 || frame.bytes[0] == 0x76))
            writes.push_back(frame.bytes);
    return writes;
}

TEST(TEDSHWAccess_5138lv, SelectLinesOfTheChannelsLowThreeBits)
{
    const struct {
        int channel;
        uint8_t first, third; // bits 6-7 of expanders 1 and 3
    } cases[] = {{5, 0x40, 0x80}, {0, 0x00, 0x00}, {7, 0x40, 0xC0}, {9, 0x40, 0x00}, {2, 0x00, 0x40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        PluginBoard board(8);
        board.bus.answerReads({0xE5, 0x1A}); // expander 1, then 3
        teds::TEDSHWAccess_5138lv access;
        EXPECT_EQ(access.prepareHardware(0, c.channel), 0);
        EXPECT_EQ(selectWrites(board), (std::vector<Bytes> {{0x72, 1, static_cast<uint8_t>(0x25 | c.first)},
                                                           {0x76, 1, static_cast<uint8_t>(0x1A | c.third)}}))
            << "bits 0-5 as read";
        EXPECT_EQ(board.sleeps.sleeps(), (std::vector<uint32_t> {5}));
        EXPECT_EQ(access.getI2CChannel(0, c.channel), 0x08000000u);
        EXPECT_EQ(access.restoreHardware(0, c.channel), 0);
    }
}

// A failed read leaves its expander alone: writing it would clear the functions of bits 0-5.
// The wait still happens.
TEST(TEDSHWAccess_5138lv, AFailedReadWritesOnlyTheOtherExpander)
{
    PluginBoard board(8);
    board.bus.failByteReads(true);
    teds::TEDSHWAccess_5138lv access;
    EXPECT_EQ(access.prepareHardware(0, 5), ERR_GET_VALUE);
    EXPECT_TRUE(selectWrites(board).empty());
    EXPECT_EQ(board.sleeps.sleeps(), (std::vector<uint32_t> {5}));
}

} // namespace teds_5138_test
