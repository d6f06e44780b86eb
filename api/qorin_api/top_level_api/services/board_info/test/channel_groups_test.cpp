#include "qorin_api/top_level_api/services/board_info/channel_groups.h"

#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/services/board_info/test/board_row_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace channel_groups_test {

using List = std::vector<int32_t>;

TEST(ParseChannelGroup, TokensAreReadAsScanfReadsThem)
{
    struct Case {
        const char* text;
        int result;
        List list; // the list afterwards; {9} is the list before
    };
    const Case cases[] = {
        {"0;2;1", 0, {0, 2, 1}},
        {";;3;;", 0, {3}},
        {"1;1", 0, {1, 1}},
        {"", 0, {}},
        {";;;", 0, {}},
        {" 2", 0, {2}},
        {"2abc", 0, {2}},
        {"+3;-0", 0, {3, 0}},
        {"0;4", ERR_PARAM_INVALID, {9}},
        {"0;-1", ERR_PARAM_INVALID, {9}},
        {"0;x", ERR_PARAM_INVALID, {9}},
        {"0; ;1", ERR_PARAM_INVALID, {9}},
        {"99999999999", ERR_PARAM_INVALID, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        List list {9};
        EXPECT_EQ(ParseChannelGroup(list, 4, c.text), c.result);
        EXPECT_EQ(list, c.list);
    }
    List none {1};
    EXPECT_EQ(ParseChannelGroup(none, 0, "0"), ERR_PARAM_INVALID) << "no channels of the type";
    EXPECT_EQ(ParseChannelGroup(none, 0, ";"), 0);
    EXPECT_TRUE(none.empty());
}

TEST(FormatChannelGroup, EveryIndexWithItsSeparator)
{
    std::string out = "old";
    FormatChannelGroup({}, out);
    EXPECT_EQ(out, "");
    FormatChannelGroup({0, 3, 5}, out);
    EXPECT_EQ(out, "0;3;5;");
    List back;
    EXPECT_EQ(ParseChannelGroup(back, 6, out), 0);
    EXPECT_EQ(back, (List {0, 3, 5}));
}

using ChannelGroups = board_info_test::BoardInfoFixture;

// Each item sets and reads its own list, bounded by the count of its own channel type.
TEST_F(ChannelGroups, EachItemItsListAndBound)
{
    QorinDeviceRecord& r = table.record(1);
    r.m_channel_counts = QorinChannelCounts {4, 2, 6, 0, 0, 0, 3, 5, 0};
    struct Case {
        const char* item;
        const char* accepted;
        const char* refused; // its last index is the type's count
        List QorinDeviceRecord::*list;
    };
    const Case cases[] = {
        {"groupai", "3;0", "0;4", &QorinDeviceRecord::m_ai_group},
        {"grouparef", "4;4", "0;5", &QorinDeviceRecord::m_aref_group},
        {"groupcnt", "1", "2", &QorinDeviceRecord::m_cnt_group},
        {"groupbdcnt", "2;0", "3", &QorinDeviceRecord::m_board_cnt_group},
        {"groupdiscret", "5;1", "6", &QorinDeviceRecord::m_di_group},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(text("BoardId1", c.item), "") << "empty until set";
        EXPECT_EQ(set("BoardId1", c.item, c.accepted), 0);
        const std::string stored = text("BoardId1", c.item);
        EXPECT_EQ(stored, std::string(c.accepted) + ";");
        EXPECT_EQ(set("BoardId1", c.item, c.refused), ERR_PARAM_INVALID);
        EXPECT_EQ(text("BoardId1", c.item), stored) << "the group stays";
        EXPECT_FALSE((r.*c.list).empty());
        EXPECT_TRUE((table.record(0).*c.list).empty()) << "another board's group";
    }
    std::string sval = "caller";
    EXPECT_EQ(board_rows::boardGetter("groupai")(129, 0, sval), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(board_rows::boardGetter("groupdiscret")(-1, 0, sval), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(sval, "caller");
    EXPECT_EQ(board_rows::boardSetter("groupcnt")(-1, 0, "0"), ERR_BOARD_NOT_FOUND);
}

TEST_F(ChannelGroups, ACopyOfTheRecordCarriesTheGroups)
{
    table.record(1).m_channel_counts.ai = 4;
    ASSERT_EQ(set("BoardId1", "groupai", "2;1"), 0);
    const QorinDeviceRecord saved = table.record(1);
    ASSERT_EQ(set("BoardId1", "groupai", ""), 0);
    EXPECT_EQ(text("BoardId1", "groupai"), "");
    table.record(1) = saved;
    EXPECT_EQ(text("BoardId1", "groupai"), "2;1;");
}

} // namespace channel_groups_test
