/*
 * Checks the target texts built from channel types and numbers, first by parsing them back and
 * then by comparing the channel names alone.
 */
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"

#include "param_text_fixture.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <gtest/gtest.h>

namespace make_target_string_test {

using MakeTargetStringRoundTrip = FourBoards;

TEST_F(MakeTargetStringRoundTrip, EveryChannelTypeParsesBackToItsChannel)
{
    const struct {
        uint32_t channelType;
        const char* text;
        int32_t targetType;
    } cases[] = {
        {0, "BoardId2/AI1", 2},    {1, "BoardId2/CNT1", 3},   {2, "BoardId2/Discret1", 8}, {3, "BoardId2/BoardCNT1", 9},
        {4, "BoardId2/CAN1", 10},  {5, "BoardId2/CANFD0", 11}, {6, "BoardId2/ARef0", 13},  {7, "BoardId2/uart1", 12},
    };
    for (const auto& c : cases) {
        // Follows the texts in the table, where CANFD and ARef carry channel 0. The parse holds
        // the channel against board 2's counts, so it has to exist there.
        const int32_t channel = c.channelType == 5 || c.channelType == 6 ? 0 : 1;
        const std::string text = MakeTargetString(2, c.channelType, channel);
        EXPECT_EQ(text, c.text);
        ParsedTarget parsedTarget;
        ASSERT_EQ(ParseTargetString(text, parsedTarget), 0) << text;
        EXPECT_EQ(parsedTarget.board.nNo, 2) << text;
        EXPECT_EQ(parsedTarget.item.nType, c.targetType) << text;
        EXPECT_EQ(parsedTarget.item.nNo, channel) << text;
    }
    // An unknown channel type gives an empty text. Negative numbers are written as they are,
    // though such a text would not parse back.
    EXPECT_EQ(MakeTargetString(0, 8, 1), "");
    EXPECT_EQ(MakeTargetString(-1, 0, -3), "BoardId-1/AI-3");
}

// Takes target type codes (2 for AI), not the channel types 0 to 7 used above. TARGET_INDEX_ALL
// becomes "All", while TARGET_INDEX_GROUP has no word and appears as its number.
TEST(MakeTargetStringChannel, NamesTheChannelElements)
{
    const struct {
        uint32_t type;
        int32_t channel;
        const char* name;
    } cases[] = {
        {2, 3, "AI3"},         {3, TARGET_INDEX_ALL, "CNTAll"},    {8, 0, "Discret0"}, {9, 1, "BoardCNT1"},
        {10, -2, "CAN-2"},     {2, TARGET_INDEX_GROUP, "AI100001"}, {11, 0, ""},        {12, 0, ""},
        {13, 0, ""},           {14, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeTargetStringChannel(c.type, c.channel), c.name) << c.type << "/" << c.channel;
}

} // namespace make_target_string_test
