/*
 * Checks which channels count as power channels, how they map to multiplexer ports, and how the
 * scoped guard selects and releases a port. The simulated board supplies the channel count and
 * group for the list and shows the multiplexer state for the guard.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace power_routing_test {

TEST(PowerChannelRouting, PowerChannelsAndTheirPorts)
{
    // Runs one step past both ends of the channel range, so -1 and 8 must be refused as well.
    for (int channel = -1; channel <= 8; ++channel)
        EXPECT_EQ(isPowerChannel(channel), channel >= 4 && channel <= 7) << channel;
    EXPECT_EQ(powerChannelMuxPort(4), 3);
    EXPECT_EQ(powerChannelMuxPort(7), 0);
    EXPECT_EQ(powerChannelRouting(5), (PowerChannelRouting {0xE0, 0x40000, 2}));
}

TEST(PowerChannelRouting, TheListKeepsOnlyPowerChannelsInTheirOrder)
{
    qn_testing::FrontEndBoard board(8);
    // The group is unsorted and contains channel 1, so the expected {7, 4} shows that the group's
    // order is kept and other channels are dropped.
    board.record().m_ai_group = {7, 1, 4};
    const struct {
        int channel;
        std::vector<int> expected;
    } cases[] = {
        {TARGET_INDEX_ALL, {4, 5, 6, 7}},
        {TARGET_INDEX_GROUP, {7, 4}},
        {3, {}},
        {6, {6}},
        {8, {}}, // beyond the board's channels: empty, no error
    };
    for (const auto& c : cases)
        EXPECT_EQ(getPowerChannelIndexList(0, c.channel), c.expected) << c.channel;
    EXPECT_TRUE(getPowerChannelIndexList(129, TARGET_INDEX_ALL).empty()) << "a board number above 128";
}

TEST(PowerChannelRouting, TheGuardDeselectsOnEveryPath)
{
    qn_testing::FrontEndBoard board(8);
    {
        // The port is selected on construction and released when the scope ends, so the guard
        // needs a name: a temporary would deselect at once.
        MuxChannelGuard guard(0, powerChannelRouting(5));
        EXPECT_EQ(guard.result(), 0);
        EXPECT_EQ(board.bus.muxControl(0x40000), 1u << 2);
    }
    EXPECT_EQ(board.bus.muxControl(0x40000), 0u);

    EXPECT_THROW(
        {
            MuxChannelGuard guard(0, powerChannelRouting(4));
            EXPECT_EQ(board.bus.muxControl(0x40000), 1u << 3);
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_EQ(board.bus.muxControl(0x40000), 0u);

    // The refusals are used up by the selection, so the deselection at the end of the scope gets
    // through.
    board.bus.refuse(0xE0, {}, {}, false, 11); // every attempt of one selection
    {
        MuxChannelGuard guard(0, powerChannelRouting(6));
        EXPECT_NE(guard.result(), 0) << "the selection failed";
        // Sets all bits by hand, so the 0 afterwards can only come from the guard's destructor.
        board.bus.setMuxControl(0x40000, 0xFF);
    }
    EXPECT_EQ(board.bus.muxControl(0x40000), 0u) << "deselected all the same";
}

} // namespace power_routing_test
