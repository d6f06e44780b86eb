#include "qorin_api/low_level_api/enclosure/key_groups.h"

#include <gtest/gtest.h>

namespace key_groups_test {

std::vector<std::vector<std::pair<int32_t, bool>>> contents(const std::list<KeyGroup>& groups)
{
    std::vector<std::vector<std::pair<int32_t, bool>>> result;
    for (const KeyGroup& group : groups) {
        result.emplace_back();
        for (const KeyItem& item : group.items)
            result.back().emplace_back(item.key, item.mark);
    }
    return result;
}

using Contents = std::vector<std::vector<std::pair<int32_t, bool>>>;

TEST(GroupKey, NewKeysOpenOrJoinGroups)
{
    std::list<KeyGroup> groups;
    KeyGroup* group = nullptr;
    bool found = true;
    EXPECT_EQ(GroupKey(5, false, groups, &group, &found), 1) << "no group yet: a new one";
    EXPECT_FALSE(found);
    EXPECT_EQ(GroupKey(1, true, groups, &group, &found), 1);
    EXPECT_EQ(GroupKey(2, false, groups, &group, &found), 1);
    EXPECT_EQ(group, &groups.back());
    EXPECT_EQ(contents(groups), (Contents {{{5, false}}, {{1, true}, {2, false}}}));
}

TEST(GroupKey, FoundKeysMarkOrTakeInTheLastGroup)
{
    std::list<KeyGroup> groups {{0, {{1, false}, {2, false}}}, {0, {{7, true}, {8, false}}}};
    KeyGroup* group = nullptr;
    bool found = false;
    EXPECT_EQ(GroupKey(2, true, groups, &group, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(group, &groups.front());

    EXPECT_EQ(GroupKey(8, false, groups, &group, &found), 0) << "a key of the last group itself";
    EXPECT_EQ(group, &groups.back());
    EXPECT_EQ(contents(groups), (Contents {{{1, false}, {2, true}}, {{7, true}, {8, false}}}));

    EXPECT_EQ(GroupKey(1, false, groups, &group, &found), 0);
    EXPECT_EQ(group, &groups.front());
    EXPECT_EQ(contents(groups), (Contents {{{1, false}, {7, true}, {8, false}, {2, true}}}));
}

TEST(PurgeUnmarked, KeepsMarkedItemsInOrder)
{
    std::vector<KeyItem> items {{1, true}, {2, false}, {3, true}};
    EXPECT_EQ(PurgeUnmarked(items), 0);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[1].key, 3);
}

TEST(HexText, TwoUpperCaseDigitsPerByte)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x1f};
    std::string text = "old";
    EXPECT_EQ(HexText(bytes, sizeof bytes, text), 0);
    EXPECT_EQ(text, "00AB1F");
    EXPECT_EQ(HexText(bytes, 0, text), 0);
    EXPECT_EQ(text, "");
}

} // namespace key_groups_test
