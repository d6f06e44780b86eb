#include "qorin_api/top_level_api/prop_handler_table/prop_handler_entry.h"

#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = std::vector<int32_t>;

int noopSet(int, int, const char*)
{
    return 0;
}

const PropHandlerEntry scanTable[] = {
    {{CallFormBoard, 0, nullptr, 0, nullptr, BoardSetHandler {&noopSet}}, {}, "Range"},
    {{}, {}, "Freq", true},
    {{}, {}, "Frequency"}, // shadowed by the prefix row above
    {{}, {}, "", false, true},
    {{}, {}, "never"},
    {},
};

TEST(ScanPropHandlerTable, MatchesWholeNamesPrefixesAndCatchAllInRowOrder)
{
    struct Case {
        const char* name;
        int row; // -1: none
    };
    const Case cases[] = {
        {"Range", 0},     {"RANGE", 0}, {"range", 0}, {"Freq", 1},  {"frequency", 1},
        {"FREQxyz", 1},   {"Ran", 3},   {"Ranges", 3}, {"never", 3}, {"", 3},
    };
    for (const Case& c : cases) {
        const PropHandlerEntry* row = ScanPropHandlerTable(scanTable, c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row - scanTable, c.row) << c.name;
    }
}

TEST(ScanPropHandlerTable, StopsAtTheEndRowAndRefusesMissingArguments)
{
    const PropHandlerEntry plain[] = {{{}, {}, "mode"}, {}, {{}, {}, "after"}};
    EXPECT_EQ(ScanPropHandlerTable(plain, "after"), nullptr);
    EXPECT_EQ(ScanPropHandlerTable(plain, "mod"), nullptr);
    EXPECT_EQ(ScanPropHandlerTable(plain, "modes"), nullptr);
    EXPECT_EQ(ScanPropHandlerTable(plain, nullptr), nullptr);
    EXPECT_EQ(ScanPropHandlerTable(nullptr, "mode"), nullptr);
}

TEST(GetBoardIndexList, ExpandsAllBoardsAndChecksSingleNumbersAgainstTheCount)
{
    qn_testing::ScopedDeviceTable table;
    List list {7};
    EXPECT_EQ(GetBoardIndexList(list, TARGET_BOARD_ALL, 0), ERR_NONE);
    EXPECT_TRUE(list.empty()); // no boards yet

    deviceTable().count = 3;
    EXPECT_EQ(GetBoardIndexList(list, TARGET_BOARD_ALL, 99), ERR_NONE);
    EXPECT_EQ(list, (List {0, 1, 2}));
    EXPECT_EQ(GetBoardIndexList(list, 2, 0), ERR_NONE);
    EXPECT_EQ(list, (List {2}));
    for (const int32_t bad : {3, 128, -1, TARGET_INDEX_ALL}) {
        list = {5};
        EXPECT_EQ(GetBoardIndexList(list, bad, 0), ERR_BOARD_NO_NOT_VALID) << bad;
        EXPECT_TRUE(list.empty()) << bad;
    }
}

TEST(GetAIChannelIndexList, ListsTheBoardsAIChannels)
{
    qn_testing::ScopedDeviceTable table;
    table[1].ai = 3;
    List list;
    EXPECT_EQ(GetAIChannelIndexList(list, 1, TARGET_INDEX_ALL), ERR_NONE);
    EXPECT_EQ(list, (List {0, 1, 2}));
    EXPECT_EQ(GetAIChannelIndexList(list, 1, 2), ERR_NONE);
    EXPECT_EQ(list, (List {2}));

    for (const int32_t bad : {3, -1, TARGET_INDEX_GROUP}) {
        list = {9};
        EXPECT_EQ(GetAIChannelIndexList(list, 1, bad), ERR_AI_CHANNEL_NOT_VALID) << bad;
        EXPECT_TRUE(list.empty()) << bad;
    }
    EXPECT_EQ(GetAIChannelIndexList(list, 129, 0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(GetAIChannelIndexList(list, -1, TARGET_INDEX_ALL), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(GetAIChannelIndexList(list, 0, TARGET_INDEX_ALL), ERR_NONE);
    EXPECT_TRUE(list.empty()); // a board without AI channels
}

} // namespace
