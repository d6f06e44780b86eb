/*
 * Checks the tables that connect property names to setter and getter functions for sync input,
 * sync output and the extended TEDS commands. The first tests read the tables directly: row order,
 * slot contents, name matching and the function behind each row, with fakes recording the calls.
 * The fixture at the end registers the tables over four prepared boards, then goes through the
 * lookup functions and the text calls, so that target paths, list expansion and error codes are
 * covered together. Fakes act while they are in scope, and without them the handlers answer not
 * implemented.
 */
#include "qorin_api/top_level_api/PropertyXML/sync_teds_handler_tables.h"

#include "qorin_api/testing/fake_sync_teds_handlers.h"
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

// Counts rows up to the one with a null name. The table must have such an end row, since indexing
// a span does not check its bounds.
size_t rowCount(std::span<const PropHandlerEntry> table)
{
    size_t rows = 0;
    while (table[rows].name != nullptr)
        ++rows;
    return rows;
}

// Turns the row pointer from the scan into its position in the table, with -1 for a name that no
// row serves.
int rowOf(std::span<const PropHandlerEntry> table, const char* name)
{
    const PropHandlerEntry* row = ScanPropHandlerTable(table, name);
    return row == nullptr ? -1 : static_cast<int>(row - table.data());
}

// Describes the slot shape common to the sync tables: the board part may be a list and is expanded
// by GetBoardIndexList, whereas a list in the item part is refused and so has no expander.
bool isSyncSlot(const PropHandlerSlot& slot, int32_t handlerForm)
{
    return slot.handlerForm == handlerForm && slot.boardListForm == kListExpanded &&
           slot.boardListExpander == &GetBoardIndexList && slot.itemListForm == kListRefused &&
           slot.itemListExpander == nullptr;
}

// A direction that a row does not offer is a slot with everything zero or null and no function
// held in the variant.
bool isEmptySlot(const PropHandlerSlot& slot)
{
    return slot.handlerForm == 0 && slot.boardListForm == 0 && slot.boardListExpander == nullptr &&
           slot.itemListForm == 0 && slot.itemListExpander == nullptr &&
           std::holds_alternative<std::monostate>(slot.handler);
}

TEST(SyncInPropTable, HoldsTwentyEightBoardFormRows)
{
    ASSERT_EQ(rowCount(SyncInPropTable), 28u);
    EXPECT_EQ(SyncInPropTable.size(), 29u); // the last row is the end row
    // The first, a middle and the last name pin the order of the rows, because other tests address
    // them by number.
    EXPECT_STREQ(SyncInPropTable[0].name, "mode");
    EXPECT_STREQ(SyncInPropTable[13].name, "domainnumber");
    EXPECT_STREQ(SyncInPropTable[27].name, "ptpdestinationmac");
    EXPECT_EQ(std::get<PropSetter1>(SyncInPropTable[0].setter.handler), &SetTimingSyncInMode_Str);
    for (size_t i = 0; i < 28; ++i) {
        const PropHandlerEntry& row = SyncInPropTable[i];
        EXPECT_TRUE(isSyncSlot(row.setter, 1)) << row.name;
        EXPECT_TRUE(isSyncSlot(row.getter, 1)) << row.name;
        EXPECT_TRUE(std::holds_alternative<PropSetter1>(row.setter.handler)) << row.name;
        EXPECT_TRUE(std::holds_alternative<PropGetter1>(row.getter.handler)) << row.name;
        // With both flags off, these rows match whole names only.
        EXPECT_FALSE(row.prefix || row.catchAll) << row.name;
    }
}

TEST(SyncOutPropTable, HoldsTwentyThreeTargetFormRowsWithOnePrefixRow)
{
    ASSERT_EQ(rowCount(SyncOutPropTable), 23u);
    const char* named[] = {"mode", "Frequency", "ContinuousOutput", "Protocol", "DelayMechanism", "profile"};
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_STREQ(SyncOutPropTable[i].name, named[i]);
    EXPECT_STREQ(SyncOutPropTable[22].name, "ptpdestinationmac");
    // Only the first five setters are compared by address. The other rows are covered by the test
    // that calls every row and looks at the recorded name.
    const PropSetter4 setters[] = {&SetTimingSyncOutMode_Str, &SetTimingSyncOutFrequency_Str,
                                        &SetContinuousOutput_Str, &SetProtocol_Str, &SetDelayMechanism_Str};
    for (size_t i = 0; i < std::size(setters); ++i)
        EXPECT_EQ(std::get<PropSetter4>(SyncOutPropTable[i].setter.handler), setters[i]) << i;
    for (size_t i = 0; i < 23; ++i) {
        const PropHandlerEntry& row = SyncOutPropTable[i];
        EXPECT_TRUE(isSyncSlot(row.setter, 4)) << row.name;
        EXPECT_TRUE(isSyncSlot(row.getter, 4)) << row.name;
        EXPECT_TRUE(std::holds_alternative<PropSetter4>(row.setter.handler)) << row.name;
        EXPECT_TRUE(std::holds_alternative<PropGetter4>(row.getter.handler)) << row.name;
        // Frequency, in row 1, is the single row that also accepts longer names.
        EXPECT_EQ(row.prefix, i == 1) << row.name;
        EXPECT_FALSE(row.catchAll) << row.name;
    }
}

TEST(SyncPropTables, NamesMatchIgnoringCaseAndOnlyFrequencyServesLongerNames)
{
    struct Case {
        std::span<const PropHandlerEntry> table;
        const char* name;
        int row;
    };
    // FrequencyHz reaches row 1 because that row matches by prefix, while Freq is shorter than the
    // row's name and misses. The same name can sit in different rows: domainnumber is row 13 for
    // input and row 9 for output.
    const Case cases[] = {
        {SyncInPropTable, "domainnumber", 13},
        {SyncInPropTable, "DOMAINNUMBER", 13},
        {SyncInPropTable, "DomainNumber", 13},
        {SyncInPropTable, "domain", -1},
        {SyncInPropTable, "domainnumbers", -1},
        {SyncInPropTable, "Frequency", -1},
        {SyncInPropTable, "tedsreadex", -1},
        {SyncOutPropTable, "Frequency", 1},
        {SyncOutPropTable, "frequency", 1},
        {SyncOutPropTable, "FrequencyHz", 1},
        {SyncOutPropTable, "Freq", -1},
        {SyncOutPropTable, "ProtocolX", -1},
        {SyncOutPropTable, "DOMAINNUMBER", 9},
        {TedsExStrCommandTable, "TedsReadEx", 0},
        {TedsExStrCommandTable, "tedsreadexchain", 3},
        {TedsExStrCommandTable, "tedsread", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowOf(c.table, c.name), c.row) << c.name;
}

TEST(SyncPropTables, EveryRowReachesTheSettingOfItsOwnName)
{
    qn_testing::FakeSyncConnectorHandlers fake;
    // An unusual result makes it visible that the wrappers hand back what the connector handler
    // returned.
    fake.result = -7;
    std::string out;
    for (size_t i = 0; i < 28; ++i) {
        const PropHandlerEntry& row = SyncInPropTable[i];
        // The fake collects calls over its whole life, so the list is emptied for each row to hold
        // just that row's set and get.
        fake.calls.clear();
        // Setter and getter get different numbers, 2 and 0 against 3 and 1, so a mix-up would show
        // in the recorded text.
        EXPECT_EQ(std::get<PropSetter1>(row.setter.handler)(2, 0, "v"), -7);
        EXPECT_EQ(std::get<PropGetter1>(row.getter.handler)(3, 1, out), -7);
        EXPECT_EQ(out, row.name);
        EXPECT_EQ(fake.calls, (std::vector<std::string> {std::string("syncin-set ") + row.name + " 2 0 v",
                                                          std::string("syncin-get ") + row.name + " 3 1 "}));
    }
    const TargetPart board {0, 4, "BoardId", "boardid"};
    // The recorded calls show 4 and 1, the second members of the two parts, and not the 0 and 41
    // that come first.
    const TargetPart item {41, 1, "SyncOut", "SyncOut*"};
    for (size_t i = 0; i < 23; ++i) {
        const PropHandlerEntry& row = SyncOutPropTable[i];
        fake.calls.clear();
        // The name asked for differs from the row's name, and both must arrive: the row decides
        // which setting is reached, and the asked name is handed through beside it.
        EXPECT_EQ(std::get<PropSetter4>(row.setter.handler)(board, item, "Asked", "v"), -7);
        EXPECT_EQ(std::get<PropGetter4>(row.getter.handler)(board, item, "Asked", out), -7);
        EXPECT_EQ(out, row.name);
        EXPECT_EQ(fake.calls, (std::vector<std::string> {std::string("syncout-set ") + row.name + " 4 1 Asked=v",
                                                          std::string("syncout-get ") + row.name + " 4 1 Asked"}));
    }
}

TEST(SyncPropTables, AnswerNotImplementedWithoutSyncConnectorHandlers)
{
    // No fake exists in this test, so the handlers have nothing to forward to. The getters must
    // then leave the output text as it was.
    std::string out = "kept";
    EXPECT_EQ(SetTimingSyncInMode_Str(0, 0, "Master"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(std::get<PropGetter1>(SyncInPropTable[27].getter.handler)(0, 0, out), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(SetTimingSyncOutFrequency_Str({}, {}, "Frequency", "1000"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(std::get<PropGetter4>(SyncOutPropTable[5].getter.handler)({}, {}, "profile", out),
              ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(out, "kept");
}

TEST(TedsExStrCommandTable, HoldsFiveCommandsWithEmptySlotsWhereADirectionIsMissing)
{
    ASSERT_EQ(rowCount(TedsExStrCommandTable), 5u);
    struct Row {
        const char* name;
        bool hasSet;
        bool hasGet;
    };
    // Reading commands have only a getter and writing commands only a setter. The chain selector
    // is the one row with both.
    const Row rows[] = {{"tedsreadex", false, true},
                        {"tedswriteex", true, false},
                        {"tedsinitex", true, false},
                        {"tedsreadexchain", false, true},
                        {"tedschainselector", true, true}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PropHandlerEntry& row = TedsExStrCommandTable[i];
        EXPECT_STREQ(row.name, rows[i].name);
        EXPECT_FALSE(row.prefix || row.catchAll) << row.name;
        const std::pair<const PropHandlerSlot*, bool> slots[] = {{&row.setter, rows[i].hasSet},
                                                                 {&row.getter, rows[i].hasGet}};
        for (const auto& [slot, filled] : slots) {
            // A missing direction must be completely empty, not just lack a function, and the
            // checks for filled slots do not apply to it.
            if (!filled) {
                EXPECT_TRUE(isEmptySlot(*slot)) << row.name;
                continue;
            }
            EXPECT_EQ(slot->handlerForm, 4) << row.name;
            EXPECT_EQ(slot->boardListForm, kListExpanded) << row.name;
            EXPECT_EQ(slot->boardListExpander, &GetBoardIndexList) << row.name;
            // Unlike the sync rows, these also accept a list in the item part and expand it to AI
            // channel indexes.
            EXPECT_EQ(slot->itemListForm, kListExpanded) << row.name;
            EXPECT_EQ(slot->itemListExpander, &GetAIChannelIndexList) << row.name;
        }
    }
}

TEST(TedsExStrCommandTable, EachCommandReachesItsOwnHandler)
{
    const TargetPart board {0, 1, "BoardId", "boardid"};
    const TargetPart channel {2, 5, "AI", "ai"};
    std::string out;
    // This call comes before the fake is created, so it shows the answer without handlers. The
    // same getter is recorded once the fake exists.
    EXPECT_EQ(std::get<PropGetter4>(TedsExStrCommandTable[0].getter.handler)(board, channel, "tedsreadex", out),
              ERR_FUNCTION_NOT_IMPLEMENTED);

    qn_testing::FakeTedsExCommands fake;
    std::get<PropGetter4>(TedsExStrCommandTable[0].getter.handler)(board, channel, "tedsreadex", out);
    std::get<PropSetter4>(TedsExStrCommandTable[1].setter.handler)(board, channel, "tedswriteex", "w");
    std::get<PropSetter4>(TedsExStrCommandTable[2].setter.handler)(board, channel, "tedsinitex", "i");
    std::get<PropGetter4>(TedsExStrCommandTable[3].getter.handler)(board, channel, "tedsreadexchain", out);
    std::get<PropSetter4>(TedsExStrCommandTable[4].setter.handler)(board, channel, "tedschainselector", "2");
    std::get<PropGetter4>(TedsExStrCommandTable[4].getter.handler)(board, channel, "tedschainselector", out);
    // Each entry holds the board index 1, the channel index 5, the name asked for and the value,
    // which is empty for getters. A row wired to the wrong function would change the first word.
    EXPECT_EQ(fake.calls, (std::vector<std::string> {
                              "readEx 1 5 tedsreadex ",
                              "writeEx 1 5 tedswriteex w",
                              "initEx 1 5 tedsinitex i",
                              "readExChain 1 5 tedsreadexchain ",
                              "setChainSelector 1 5 tedschainselector 2",
                              "getChainSelector 1 5 tedschainselector ",
                          }));
}

// The tables installed as at library load, over four available boards of three AI channels.
class SyncTedsRegistered : public ::testing::Test {
protected:
    // The boards_ member is constructed before this body runs, so the device table entries are
    // written while the scoped table is already in place.
    SyncTedsRegistered()
    {
        registerSyncTedsPropTables();
        deviceTable().count = 4;
        for (int board = 0; board < 4; ++board) {
            boards_.record(board).m_acq_prop_used = 1;
            boards_[board].ai = 3;
        }
    }
    ~SyncTedsRegistered() override
    {
        // The registered tables are shared by the whole process, so each key is set back to an
        // empty table. Otherwise later tests would find these rows.
        for (const int32_t key : {40, 41, kExtendedTedsTableKey})
            setPropHandlerTable(key, {});
    }

    qn_testing::ScopedDeviceTable boards_;
};

TEST_F(SyncTedsRegistered, LookupReachesTheRowsByTargetTypeAndTheTedsCommandsEverywhere)
{
    // Comparing the data pointers shows that the lookup uses the very same arrays and not copies
    // of them.
    EXPECT_EQ(SelectPropHandlerTable(40).data(), SyncInPropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(41).data(), SyncOutPropTable.data());

    struct Case {
        int32_t type;
        const char* name;
        int32_t result;
        PropHandler setter;
        PropHandler getter;
    };
    // Types 40 and 41 select their own sync table, whereas the TEDS commands are found under every
    // type tried here. A command with one direction still answers 0 for the other, with an empty
    // handler. The code for an unknown name depends on the type, as the row for type 2 shows.
    const Case cases[] = {
        {40, "DomainNumber", 0, SyncInPropTable[13].setter.handler, SyncInPropTable[13].getter.handler},
        {40, "MODE", 0, PropSetter1 {&SetTimingSyncInMode_Str}, SyncInPropTable[0].getter.handler},
        {41, "mode", 0, PropSetter4 {&SetTimingSyncOutMode_Str}, SyncOutPropTable[0].getter.handler},
        {41, "FrequencyHz", 0, PropSetter4 {&SetTimingSyncOutFrequency_Str}, SyncOutPropTable[1].getter.handler},
        {40, "domain", ERROR_ACQUISITION_ITEM_NOT_VALID, {}, {}},
        {41, "Freq", ERROR_ACQUISITION_ITEM_NOT_VALID, {}, {}},
        {40, "Frequency", ERROR_ACQUISITION_ITEM_NOT_VALID, {}, {}},
        {2, "domainnumber", ERR_AI_ITEM_NOT_VALID, {}, {}},
        {2, "TedsReadEx", 0, {}, PropGetter4 {&GetTEDSReadEx_Str}},
        {41, "tedsinitex", 0, PropSetter4 {&SetTEDSInitEx_Str}, {}},
        {14, "tedschainselector", 0, PropSetter4 {&SetTEDSChainSelector_Str}, PropGetter4 {&GetTEDSChainSelector_Str}},
        {69, "tedsreadexchain", 0, {}, PropGetter4 {&GetTEDSReadExChain_Str}},
    };
    for (const Case& c : cases) {
        // Both slots start out filled with unrelated contents, so a hit has to overwrite them and
        // a miss has to clear them.
        PropHandlerSlot setter {4, 4, &GetBoardIndexList, 4, nullptr, PropSetter1 {&SetTimingSyncInMode_Str}};
        PropHandlerSlot getter = setter;
        EXPECT_EQ(FindPropSetHandler(&setter, c.type, c.name), c.result) << c.type << " " << c.name;
        EXPECT_EQ(FindPropGetHandler(&getter, c.type, c.name), c.result) << c.type << " " << c.name;
        // Comparing the variants checks the function form and the address at once, and {} stands
        // for no function.
        EXPECT_TRUE(setter.handler == c.setter) << c.type << " " << c.name;
        EXPECT_TRUE(getter.handler == c.getter) << c.type << " " << c.name;
        if (c.result != 0) { // a miss leaves cleared slots
            EXPECT_TRUE(isEmptySlot(setter) && isEmptySlot(getter)) << c.type << " " << c.name;
        }
    }
}

TEST_F(SyncTedsRegistered, TextCallsRunTheRowsOverBoardsAndChannels)
{
    qn_testing::FakeSyncConnectorHandlers sync;
    qn_testing::FakeTedsExCommands teds;

    // BoardIdAll is expanded to the four boards of the fixture, so the setter runs once each for 0
    // to 3, in that order.
    EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/AcqProp/SyncSettings/SyncIn", "DomainNumber", "3"), 0);
    EXPECT_EQ(sync.calls, (std::vector<std::string> {"syncin-set domainnumber 0 0 3", "syncin-set domainnumber 1 0 3",
                                                     "syncin-set domainnumber 2 0 3",
                                                     "syncin-set domainnumber 3 0 3"}));
    sync.calls.clear();
    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/AcqProp/SyncSettings/SyncIn", "domain", "3"),
              ERROR_ACQUISITION_ITEM_NOT_VALID);
    // The number in SyncOut1 counts from one and the handler's index from zero, so the call shows
    // board 1 and item 0. The name reaches the handler as FrequencyHz although the row is called
    // Frequency.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/AcqProp/SyncSettings/SyncIn/SyncOut1", "FrequencyHz", "10"), 0);
    EXPECT_EQ(sync.calls, (std::vector<std::string> {"syncout-set Frequency 1 0 FrequencyHz=10"}));

    std::string out;
    // The fixture gives each board three AI channels, so aiall on board 2 makes three calls.
    EXPECT_EQ(InternalGetParamStruct_str("BoardId2/aiall", "tedsreadex", out), 0);
    ASSERT_EQ(teds.calls.size(), 3u); // once per AI channel of the board
    for (const std::string& call : teds.calls)
        EXPECT_EQ(call.rfind("readEx 2 ", 0), 0u) << call;

    // The row exists, its other direction does not.
    teds.calls.clear();
    // The name is known, so the answer is an internal error and not the item-not-valid code of an
    // unknown name, and no handler runs.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId2/AI0", "tedsreadex", "x"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId2/AI0", "tedswriteex", out), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(teds.calls.empty());
}

} // namespace
