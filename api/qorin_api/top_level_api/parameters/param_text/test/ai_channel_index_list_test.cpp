/*
 * Checks how GetAIChannelIndexList expands a single channel, the "all" number and the group number
 * into a channel list, and which codes it gives for absent boards and channels.
 */
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"

#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace ai_channel_index_list_test {

TEST(GetAIChannelIndexList, ExpandsChannelsAllAndGroup)
{
    qn_testing::ScopedDeviceTable boards;
    boards[0].ai = 8;
    boards[128].ai = 2;
    const struct {
        int32_t board;
        int32_t channel;
        int32_t result;
        std::vector<int32_t> list;
    } cases[] = {
        {0, 7, 0, {7}},
        {0, 8, ERR_AI_CHANNEL_NOT_VALID, {}},
        {0, TARGET_INDEX_ALL, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0, TARGET_INDEX_GROUP, 0, {}},
        {128, TARGET_INDEX_ALL, 0, {0, 1}},
        {129, 0, ERR_BOARD_NOT_FOUND, {}},
        {-1, 0, ERR_BOARD_NOT_FOUND, {}},
        {1, TARGET_INDEX_ALL, 0, {}}, // no AI channels
    };
    for (const auto& c : cases) {
        // Starts with a stale entry, so the comparison below also shows that the list is emptied
        // when the call fails.
        std::vector<int32_t> list {42};
        EXPECT_EQ(GetAIChannelIndexList(&list, c.board, c.channel), c.result) << c.board << "/" << c.channel;
        EXPECT_EQ(list, c.list) << c.board << "/" << c.channel;
    }
    // The group list is handed out as written, 5 before 2, not sorted.
    aiGroupList(0) = {5, 2};
    std::vector<int32_t> list;
    EXPECT_EQ(GetAIChannelIndexList(&list, 0, TARGET_INDEX_GROUP), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {5, 2}));
    // Emptied again, because the group case above counts on board 0 having no group entries.
    aiGroupList(0).clear();
    EXPECT_THROW(aiGroupList(129), std::out_of_range);
}

} // namespace ai_channel_index_list_test
