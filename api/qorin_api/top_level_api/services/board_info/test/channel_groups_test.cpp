#include "qorin_api/top_level_api/services/board_info/channel_groups.h"

#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/services/board_info/test/board_row_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/testing/log_test_support.h"

#include <fmt/format.h>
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

// n entries "1;1;...", between separators of their own when `runs` is given.
std::string entries(size_t n, const std::string& runs = "")
{
    std::string text = runs;
    for (size_t i = 0; i < n; ++i)
        text += "1;" + runs;
    return text;
}

using ParseChannelGroupLog = log_test::LogFiles;

TEST_F(ParseChannelGroupLog, HoldsAFewEntriesPerChannel)
{
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    const size_t most = 4 * kGroupEntriesPerChannel;
    List list;
    EXPECT_EQ(ParseChannelGroup(list, 4, entries(most)), 0);
    EXPECT_EQ(list, List(most, 1));
    EXPECT_EQ(ParseChannelGroup(list, 4, entries(most, std::string(1 << 16, ';'))), 0) << "separators are no entries";
    EXPECT_EQ(list.size(), most);

    List kept {2, 0};
    EXPECT_EQ(ParseChannelGroup(kept, 4, entries(most + 1)), ERR_PARAM_INVALID);
    EXPECT_EQ(kept, (List {2, 0}));
    EXPECT_EQ(ParseChannelGroup(kept, 4, entries(2'097'100)), ERR_PARAM_INVALID);
    EXPECT_EQ(kept, (List {2, 0}));
    const std::string bound =
        fmt::format("A group holds at most {} entries, {} for each of its 4 channels", most, kGroupEntriesPerChannel);
    EXPECT_EQ(log_test::messages(devLog), std::vector<std::string>(2, bound));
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
        int32_t channels;
    };
    const Case cases[] = {
        {"groupai", "3;0", "0;4", &QorinDeviceRecord::m_ai_group, 4},
        {"grouparef", "4;4", "0;5", &QorinDeviceRecord::m_aref_group, 5},
        {"groupcnt", "1", "2", &QorinDeviceRecord::m_cnt_group, 2},
        {"groupbdcnt", "2;0", "3", &QorinDeviceRecord::m_board_cnt_group, 3},
        {"groupdiscret", "5;1", "6", &QorinDeviceRecord::m_di_group, 6},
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

        const size_t most = static_cast<size_t>(c.channels * kGroupEntriesPerChannel);
        EXPECT_EQ(set("BoardId1", c.item, entries(most + 1)), ERR_PARAM_INVALID);
        EXPECT_EQ(text("BoardId1", c.item), stored) << "the group stays";
        EXPECT_EQ(set("BoardId1", c.item, entries(most)), 0);
        EXPECT_EQ(r.*c.list, List(most, 1));
    }
    std::string sval = "caller";
    EXPECT_EQ(board_rows::boardGetter("groupai")(129, 0, sval), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(board_rows::boardGetter("groupdiscret")(-1, 0, sval), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(sval, "caller");
    EXPECT_EQ(board_rows::boardSetter("groupcnt")(-1, 0, "0"), ERR_BOARD_NOT_FOUND);
}

// An AI property whose handlers count their calls.
int handlerCalls = 0;

int32_t countedSet(int32_t, int32_t, const std::string&)
{
    ++handlerCalls;
    return 0;
}

int32_t countedGet(int32_t, int32_t channel, std::string& out)
{
    ++handlerCalls;
    out = std::to_string(channel);
    return 0;
}

constexpr PropHandlerSlot countedSlot(PropHandler handler)
{
    return {kFormNumbers, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, handler};
}

constexpr std::array<PropHandlerEntry, 2> kCountedAiRows {
    {{countedSlot(PropSetter1 {&countedSet}), countedSlot(PropGetter1 {&countedGet}), "Counted", false, false}, {}}};

// The longest group a client can set costs a request on it a few times what the request on
// every channel costs.
TEST_F(ChannelGroups, ARequestOnTheLongestGroupRunsAFewTimesPerChannel)
{
    install(2, kCountedAiRows);
    table.record(1).m_channel_counts.ai = 6;
    const size_t most = 6 * kGroupEntriesPerChannel;
    ASSERT_EQ(set("BoardId1", "groupai", entries(most)), 0);
    ASSERT_EQ(set("BoardId1", "groupai", entries(most + 1)), ERR_PARAM_INVALID);
    const std::pair<const char*, size_t> cases[] = {{"BoardId1/aiall", 6}, {"BoardId1/aigrp", most}};
    for (const auto& [target, calls] : cases) {
        SCOPED_TRACE(target);
        handlerCalls = 0;
        EXPECT_EQ(set(target, "Counted", "x"), 0);
        EXPECT_EQ(static_cast<size_t>(handlerCalls), calls);
        handlerCalls = 0;
        std::string answer;
        EXPECT_EQ(get(target, "Counted", answer), 0);
        EXPECT_EQ(static_cast<size_t>(handlerCalls), calls);
    }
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
