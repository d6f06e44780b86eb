/*
 * Checks the table that routes five TEDS text commands to their setters and getters, first as
 * plain data and then through the library's lookup and text calls. The first two tests read
 * TedsExStrCommandTable directly: what the slots hold, then which call each stored handler makes,
 * as recorded by a fake. The fixture registers the tables and fills a device table with boards, so
 * that a lookup by name and whole text calls such as "BoardId2/aiall" can run. Its destructor puts
 * an empty table back under kExtendedTedsTableKey, so the registration does not reach into later
 * tests.
 */
#include "qorin_api/top_level_api/PropertyXML/teds_handler_tables.h"

#include "qorin_api/testing/fake_teds_ex_commands.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/param_text/target_parse.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <variant>

namespace {

// Counts up to the first row whose name is null and leaves that row out. The size of the span is
// not consulted, so a table passed in must hold such a closing row.
size_t rowCount(std::span<const PropHandlerEntry> table)
{
    size_t rows = 0;
    while (table[rows].name != nullptr)
        ++rows;
    return rows;
}

// A slot counts as empty only when all six fields are at zero, null or monostate; a leftover list
// form or expander makes it filled even if the handler is gone.
bool isEmptySlot(const PropHandlerSlot& slot)
{
    return slot.handlerForm == 0 && slot.boardListForm == 0 && slot.boardListExpander == nullptr &&
           slot.itemListForm == 0 && slot.itemListExpander == nullptr &&
           std::holds_alternative<std::monostate>(slot.handler);
}

TEST(TedsExStrCommandTable, HoldsFiveCommandsWithEmptySlotsWhereADirectionIsMissing)
{
    // Ends the test on another count, because the loop below indexes the table with the positions
    // of rows.
    ASSERT_EQ(rowCount(TedsExStrCommandTable), 5u);
    struct Row {
        const char* name;
        bool hasSet;
        bool hasGet;
    };
    const Row rows[] = {{"tedsreadex", false, true},
                        {"tedswriteex", true, false},
                        {"tedsinitex", true, false},
                        {"tedsreadexchain", false, true},
                        {"tedschainselector", true, true}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PropHandlerEntry& row = TedsExStrCommandTable[i];
        EXPECT_STREQ(row.name, rows[i].name);
        EXPECT_FALSE(row.prefix || row.catchAll) << row.name;
        // Pairs each slot with its expected state, so both directions of a row pass through the
        // same checks.
        const std::pair<const PropHandlerSlot*, bool> slots[] = {{&row.setter, rows[i].hasSet},
                                                                 {&row.getter, rows[i].hasGet}};
        for (const auto& [slot, filled] : slots) {
            if (!filled) {
                EXPECT_TRUE(isEmptySlot(*slot)) << row.name;
                continue;
            }
            // Form 4 goes with the PropSetter4 and PropGetter4 alternatives that the next test
            // takes out of these slots.
            EXPECT_EQ(slot->handlerForm, 4) << row.name;
            EXPECT_EQ(slot->boardListForm, kListExpanded) << row.name;
            EXPECT_EQ(slot->boardListExpander, &GetBoardIndexList) << row.name;
            EXPECT_EQ(slot->itemListForm, kListExpanded) << row.name;
            EXPECT_EQ(slot->itemListExpander, &GetAIChannelIndexList) << row.name;
        }
    }
}

TEST(TedsExStrCommandTable, EachCommandReachesItsOwnHandler)
{
    // Ready parsed targets. The records below show "1 5", so the handlers pass on the second
    // number of each: 1 from {0, 1, ...} and 5 from {2, 5, ...}.
    const TargetPart board {0, 1, "BoardId", "boardid"};
    const TargetPart channel {2, 5, "AI", "ai"};
    std::string out;
    // Has to run before the fake exists: with nothing installed behind it, the handler answers
    // ERR_FUNCTION_NOT_IMPLEMENTED.
    EXPECT_EQ(std::get<PropGetter4>(TedsExStrCommandTable[0].getter.handler)(board, channel, "tedsreadex", out),
              ERR_FUNCTION_NOT_IMPLEMENTED);

    qn_testing::FakeTedsExCommands fake;
    // std::get throws if the slot holds another kind of handler, so each of these calls also
    // checks the type stored in its row.
    std::get<PropGetter4>(TedsExStrCommandTable[0].getter.handler)(board, channel, "tedsreadex", out);
    std::get<PropSetter4>(TedsExStrCommandTable[1].setter.handler)(board, channel, "tedswriteex", "w");
    std::get<PropSetter4>(TedsExStrCommandTable[2].setter.handler)(board, channel, "tedsinitex", "i");
    std::get<PropGetter4>(TedsExStrCommandTable[3].getter.handler)(board, channel, "tedsreadexchain", out);
    std::get<PropSetter4>(TedsExStrCommandTable[4].setter.handler)(board, channel, "tedschainselector", "2");
    std::get<PropGetter4>(TedsExStrCommandTable[4].getter.handler)(board, channel, "tedschainselector", out);
    // A record is the function, board, channel, command and value. A getter has no value to pass,
    // so its record ends in a blank.
    EXPECT_EQ(fake.calls, (std::vector<std::string> {
                              "readEx 1 5 tedsreadex ",
                              "writeEx 1 5 tedswriteex w",
                              "initEx 1 5 tedsinitex i",
                              "readExChain 1 5 tedsreadexchain ",
                              "setChainSelector 1 5 tedschainselector 2",
                              "getChainSelector 1 5 tedschainselector ",
                          }));
}

// The table installed as at library load, over four available boards of three AI channels.
class TedsRegistered : public ::testing::Test {
protected:
    TedsRegistered()
    {
        registerTedsPropTables();
        deviceTable().count = 4;
        // Three AI channels on each board are what makes "aiall" expand to three calls in the last
        // test.
        for (int board = 0; board < 4; ++board) {
            boards_.record(board).m_acq_prop_used = 1;
            boards_[board].ai = 3;
        }
    }
    ~TedsRegistered() override { setPropHandlerTable(kExtendedTedsTableKey, {}); }

    qn_testing::ScopedDeviceTable boards_;
};

TEST_F(TedsRegistered, LookupReachesTheTedsCommandsEverywhere)
{
    struct Case {
        int32_t type;
        const char* name;
        int32_t result;
        PropHandler setter;
        PropHandler getter;
    };
    // The first row is a miss; the others find TEDS names under types 2, 41, 14 and 69, and
    // "TedsReadEx" shows that case does not matter. A row that lacks one direction still counts as
    // found: "tedsinitex" returns 0 for the getter too, with an empty handler.
    const Case cases[] = {
        {2, "domainnumber", ERR_AI_ITEM_NOT_VALID, {}, {}},
        {2, "TedsReadEx", 0, {}, PropGetter4 {&GetTEDSReadEx_Str}},
        {41, "tedsinitex", 0, PropSetter4 {&SetTEDSInitEx_Str}, {}},
        {14, "tedschainselector", 0, PropSetter4 {&SetTEDSChainSelector_Str}, PropGetter4 {&GetTEDSChainSelector_Str}},
        {69, "tedsreadexchain", 0, {}, PropGetter4 {&GetTEDSReadExChain_Str}},
    };
    for (const Case& c : cases) {
        // Both slots start out filled with a foreign handler, so a lookup that left its output
        // untouched would be noticed.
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
    qn_testing::FakeTedsExCommands teds;

    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId2/aiall", "tedsreadex", out), 0);
    ASSERT_EQ(teds.calls.size(), 3u); // once per AI channel of the board
    for (const std::string& call : teds.calls)
        EXPECT_EQ(call.rfind("readEx 2 ", 0), 0u) << call;

    // The row exists, its other direction does not.
    teds.calls.clear();
    // The lookup returns 0 for a row with one direction, so the call gets past it and ends in
    // ERR_INTERNAL_ERROR, not in the error of an unknown name. No handler runs, which the cleared
    // call list proves.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId2/AI0", "tedsreadex", "x"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId2/AI0", "tedswriteex", out), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(teds.calls.empty());
}

} // namespace
