#include "qorin_api/top_level_api/channels/teds_props/teds_ex_text_handlers.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <variant>

namespace teds_ex_table_test {

size_t rowCount(std::span<const PropHandlerEntry> table)
{
    size_t rows = 0;
    while (table[rows].name != nullptr)
        ++rows;
    return rows;
}

bool isEmptySlot(const PropHandlerSlot& slot)
{
    return slot.handlerForm == 0 && slot.boardListForm == 0 && slot.boardListExpander == nullptr &&
           slot.itemListForm == 0 && slot.itemListExpander == nullptr &&
           std::holds_alternative<std::monostate>(slot.handler);
}

TEST(TedsExStrCommandTable, HoldsFiveCommandsWithEmptySlotsWhereADirectionIsMissing)
{
    ASSERT_EQ(rowCount(TedsExStrCommandTable), 5u);
    struct Row {
        const char* name;
        PropHandler setter;
        PropHandler getter;
        bool frameGetter = false; // the getter is the frame's, of form 4, for the row
        bool groupsPassed = false; // the setter takes the group numbers as the target gave them
    };
    const Row rows[] = {{"tedsreadex", {}, {}, true},
                        {"tedswriteex", PropSetter4 {&SetTEDSWriteEx_Str}, {}},
                        {"tedsinitex", PropSetter4 {&SetTEDSInitEx_Str}, {}, false, true},
                        {"tedsreadexchain", {}, {}, true},
                        {"tedschainselector", PropSetter4 {&SetTEDSChainSelector_Str},
                         PropGetter4 {&GetTEDSChainSelector_Str}}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PropHandlerEntry& row = TedsExStrCommandTable[i];
        EXPECT_STREQ(row.name, rows[i].name);
        EXPECT_FALSE(row.prefix || row.catchAll) << row.name;
        const PropHandler getter =
            rows[i].frameGetter ? PropHandler {std::get<PropGetter4>(row.getter.handler)} : rows[i].getter;
        EXPECT_TRUE(!rows[i].frameGetter || std::get<PropGetter4>(row.getter.handler) != nullptr) << row.name;
        const std::pair<const PropHandlerSlot*, const PropHandler*> slots[] = {{&row.setter, &rows[i].setter},
                                                                               {&row.getter, &getter}};
        for (const auto& [slot, handler] : slots) {
            if (std::holds_alternative<std::monostate>(*handler)) {
                EXPECT_TRUE(isEmptySlot(*slot)) << row.name;
                continue;
            }
            EXPECT_TRUE(slot->handler == *handler) << row.name;
            EXPECT_EQ(slot->handlerForm, 4) << row.name;
            const bool passed = rows[i].groupsPassed && slot == &row.setter;
            EXPECT_EQ(slot->boardListForm, passed ? kListPassed : kListExpanded) << row.name;
            EXPECT_EQ(slot->boardListExpander, passed ? nullptr : &GetBoardIndexList) << row.name;
            EXPECT_EQ(slot->itemListForm, passed ? kListPassed : kListExpanded) << row.name;
            EXPECT_EQ(slot->itemListExpander, passed ? nullptr : &GetAIChannelIndexList) << row.name;
        }
    }
    EXPECT_FALSE(TedsExStrCommandTable[0].getter.handler == TedsExStrCommandTable[3].getter.handler)
        << "each document its own row's getter";
}

// The table installed as at library load, over four available boards of three AI channels.
class TedsRegistered : public ::testing::Test {
protected:
    TedsRegistered()
    {
        QorinBoardMgr::CreateInstance();
        registerTedsPropTables();
        deviceTable().count = 4;
        for (int board = 0; board < 4; ++board) {
            boards_.record(board).m_acq_prop_used = 1;
            boards_[board].ai = 3;
        }
    }
    ~TedsRegistered() override
    {
        setPropHandlerTable(kExtendedTedsTableKey, {});
        QorinBoardMgr::DestroyInstance();
    }

    qn_testing::ScopedDeviceTable boards_;
};

TEST_F(TedsRegistered, LookupFindsTheRowsAfterEveryTargetType)
{
    struct Case {
        int32_t type;
        const char* name;
        int32_t result;
        PropHandler setter;
        PropHandler getter;
    };
    const Case cases[] = {
        {2, "domainnumber", ERR_AI_ITEM_NOT_VALID, {}, {}},
        {2, "TedsReadEx", 0, {}, TedsExStrCommandTable[0].getter.handler},
        {41, "tedsinitex", 0, PropSetter4 {&SetTEDSInitEx_Str}, {}},
        {14, "tedschainselector", 0, PropSetter4 {&SetTEDSChainSelector_Str}, PropGetter4 {&GetTEDSChainSelector_Str}},
        {69, "tedsreadexchain", 0, {}, TedsExStrCommandTable[3].getter.handler},
    };
    for (const Case& c : cases) {
        PropHandlerSlot setter {4, 4, &GetBoardIndexList, 4, nullptr, PropSetter4 {&SetTEDSWriteEx_Str}};
        PropHandlerSlot getter = setter;
        EXPECT_EQ(FindPropSetHandler(&setter, c.type, c.name), c.result) << c.type << " " << c.name;
        EXPECT_EQ(FindPropGetHandler(&getter, c.type, c.name), c.result) << c.type << " " << c.name;
        EXPECT_TRUE(setter.handler == c.setter) << c.type << " " << c.name;
        EXPECT_TRUE(getter.handler == c.getter) << c.type << " " << c.name;
        if (c.result != 0) { // a miss leaves cleared slots
            EXPECT_TRUE(isEmptySlot(setter) && isEmptySlot(getter)) << c.type << " " << c.name;
        }
    }
}

TEST_F(TedsRegistered, TextCallsRunTheRowsOverBoardsAndChannels)
{
    // Each channel keeps its own selector.
    for (const char* target : {"BoardId2/AI0", "BoardId2/AI2"})
        EXPECT_EQ(InternalSetParamStruct_str(target, "tedschainselector", "TEDSData[1]"), 0);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId2/AI1", "TedsChainSelector", "TEDSData[2]"), 0);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(2);
    EXPECT_EQ(board.getTedsChainSelector(0), "TEDSData[1]");
    EXPECT_EQ(board.getTedsChainSelector(1), "TEDSData[2]");
    EXPECT_EQ(board.getTedsChainSelector(2), "TEDSData[1]");
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(1)->getTedsChainSelector(0), "");
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId2/AI1", "tedschainselector", out), 0);
    EXPECT_EQ(out, "TEDSData[2]");

    // The row exists, its other direction does not.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId2/AI0", "tedsreadex", "x"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId2/AI0", "tedswriteex", out), ERR_INTERNAL_ERROR);
}

} // namespace teds_ex_table_test
