/*
 * Checks the channel-to-multiplexer mapping for both layouts and the query for eight-channel
 * boards. The mapping tests compare whole locations; the board test reads its counts from a fake
 * that must exist before the call.
 */
#include "qorin_api/top_level_api/ai_channel_layout/ai_channel_location.h"
#include "qorin_api/top_level_api/ai_channel_layout/eight_channel_board.h"

#include "qorin_api/testing/fake_board_access.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(AiChannelLocation, Layouts)
{
    const struct {
        int layout, channel;
        AiChannelLocation expected;
    } cases[] = {
        {0, 0, {0xE0, 0x40000, 0}}, {0, 3, {0xE0, 0x40000, 3}}, {0, 9, {0xE0, 0x40000, 9}},
        {1, 0, {0xE0, 0x40000, 0}}, {1, 1, {0xE0, 0x80000, 0}}, {1, 6, {0xE0, 0x40000, 3}},
        {1, 7, {0xE0, 0x80000, 3}},
    };
    for (const auto& c : cases) {
        AiChannelLocation location;
        location.assign(c.layout, c.channel);
        EXPECT_TRUE(location.equals(c.expected)) << c.layout << "/" << c.channel;
    }
}

TEST(AiChannelLocation, OtherInputsLeaveTheLocation)
{
    // Start values that no layout produces, so a location changed by mistake cannot pass.
    const AiChannelLocation before {1, 2, 3};
    for (const auto& [layout, channel] : {std::pair {1, 8}, {1, -1}, {2, 0}, {-1, 0}}) {
        AiChannelLocation location = before;
        location.assign(layout, channel);
        EXPECT_TRUE(location.equals(before)) << layout << "/" << channel;
    }
    // Each pair differs in a single field, so leaving one out of the comparison is noticed.
    EXPECT_FALSE(AiChannelLocation(0xE0, 0x40000, 0).equals({0xE0, 0x40000, 1}));
    EXPECT_FALSE(AiChannelLocation(0xE0, 0x40000, 0).equals({0xE2, 0x40000, 0}));
    EXPECT_FALSE(AiChannelLocation(0xE0, 0x40000, 0).equals({0xE0, 0x80000, 0}));
}

TEST(IsEightChannelBoard, ReadsTheRecordsAiCount)
{
    // Before the fake is created there is no board access and the call throws; later, index 3 has
    // no board behind it and throws out_of_range instead of giving false.
    EXPECT_THROW(isEightChannelBoard(0), std::runtime_error);
    qn_testing::FakeBoardAccess boards;
    boards[0].channelCounts[0] = 8;
    boards[1].channelCounts[0] = 4;
    boards[2].aiChannelCount = 8; // the property document does not count
    EXPECT_TRUE(isEightChannelBoard(0));
    EXPECT_FALSE(isEightChannelBoard(1));
    EXPECT_FALSE(isEightChannelBoard(2));
    EXPECT_THROW(isEightChannelBoard(3), std::out_of_range);
}

} // namespace
