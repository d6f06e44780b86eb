#include "qorin_api/top_level_api/PropertyXML/sync_teds_handler_tables.h"

#include "qorin_api/testing/fake_sync_teds_handlers.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <variant>

namespace {

size_t rowCount(std::span<const PropHandlerEntry> table)
{
    size_t rows = 0;
    while (table[rows].name != nullptr)
        ++rows;
    return rows;
}

int rowOf(std::span<const PropHandlerEntry> table, const char* name)
{
    const PropHandlerEntry* row = ScanPropHandlerTable(table.data(), name);
    return row == nullptr ? -1 : static_cast<int>(row - table.data());
}

bool isSyncSlot(const PropHandlerSlot& slot, uint32_t callForm)
{
    return slot.callForm == callForm && slot.boardSelection == BoardAllExpanded &&
           slot.boardExpander == &GetBoardIndexList && slot.itemSelection == ItemGroupRefused &&
           slot.itemExpander == nullptr;
}

bool isEmptySlot(const PropHandlerSlot& slot)
{
    return slot.callForm == CallFormNone && slot.boardSelection == 0 && slot.boardExpander == nullptr &&
           slot.itemSelection == 0 && slot.itemExpander == nullptr &&
           std::holds_alternative<std::monostate>(slot.handler);
}

TEST(SyncInPropTable, HoldsTwentyEightBoardFormRows)
{
    ASSERT_EQ(rowCount(SyncInPropTable), 28u);
    EXPECT_EQ(SyncInPropTable.size(), 29u); // the last row is the end row
    EXPECT_STREQ(SyncInPropTable[0].name, "mode");
    EXPECT_STREQ(SyncInPropTable[13].name, "domainnumber");
    EXPECT_STREQ(SyncInPropTable[27].name, "ptpdestinationmac");
    EXPECT_EQ(std::get<BoardSetHandler>(SyncInPropTable[0].set.handler), &SetTimingSyncInMode_Str);
    for (size_t i = 0; i < 28; ++i) {
        const PropHandlerEntry& row = SyncInPropTable[i];
        EXPECT_TRUE(isSyncSlot(row.set, CallFormBoard)) << row.name;
        EXPECT_TRUE(isSyncSlot(row.get, CallFormBoard)) << row.name;
        EXPECT_TRUE(std::holds_alternative<BoardSetHandler>(row.set.handler)) << row.name;
        EXPECT_TRUE(std::holds_alternative<BoardGetHandler>(row.get.handler)) << row.name;
        EXPECT_FALSE(row.prefixMatch || row.catchAll) << row.name;
    }
}

TEST(SyncOutPropTable, HoldsTwentyThreeTargetFormRowsWithOnePrefixRow)
{
    ASSERT_EQ(rowCount(SyncOutPropTable), 23u);
    const char* named[] = {"mode", "Frequency", "ContinuousOutput", "Protocol", "DelayMechanism", "profile"};
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_STREQ(SyncOutPropTable[i].name, named[i]);
    EXPECT_STREQ(SyncOutPropTable[22].name, "ptpdestinationmac");
    const TargetSetHandler setters[] = {&SetTimingSyncOutMode_Str, &SetTimingSyncOutFrequency_Str,
                                        &SetContinuousOutput_Str, &SetProtocol_Str, &SetDelayMechanism_Str};
    for (size_t i = 0; i < std::size(setters); ++i)
        EXPECT_EQ(std::get<TargetSetHandler>(SyncOutPropTable[i].set.handler), setters[i]) << i;
    for (size_t i = 0; i < 23; ++i) {
        const PropHandlerEntry& row = SyncOutPropTable[i];
        EXPECT_TRUE(isSyncSlot(row.set, CallFormTarget)) << row.name;
        EXPECT_TRUE(isSyncSlot(row.get, CallFormTarget)) << row.name;
        EXPECT_TRUE(std::holds_alternative<TargetSetHandler>(row.set.handler)) << row.name;
        EXPECT_TRUE(std::holds_alternative<TargetGetHandler>(row.get.handler)) << row.name;
        EXPECT_EQ(row.prefixMatch, i == 1) << row.name;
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
    fake.result = -7;
    std::string out;
    for (size_t i = 0; i < 28; ++i) {
        const PropHandlerEntry& row = SyncInPropTable[i];
        fake.calls.clear();
        EXPECT_EQ(std::get<BoardSetHandler>(row.set.handler)(2, 0, "v"), -7);
        EXPECT_EQ(std::get<BoardGetHandler>(row.get.handler)(3, 1, out), -7);
        EXPECT_EQ(out, row.name);
        EXPECT_EQ(fake.calls, (std::vector<std::string> {std::string("syncin-set ") + row.name + " 2 0 v",
                                                          std::string("syncin-get ") + row.name + " 3 1 "}));
    }
    const TargetPart board {0, 4, "BoardId", "boardid"};
    const TargetPart item {41, 1, "SyncOut", "SyncOut*"};
    for (size_t i = 0; i < 23; ++i) {
        const PropHandlerEntry& row = SyncOutPropTable[i];
        fake.calls.clear();
        EXPECT_EQ(std::get<TargetSetHandler>(row.set.handler)(board, item, "Asked", "v"), -7);
        EXPECT_EQ(std::get<TargetGetHandler>(row.get.handler)(board, item, "Asked", out), -7);
        EXPECT_EQ(out, row.name);
        EXPECT_EQ(fake.calls, (std::vector<std::string> {std::string("syncout-set ") + row.name + " 4 1 Asked=v",
                                                          std::string("syncout-get ") + row.name + " 4 1 Asked"}));
    }
}

TEST(SyncPropTables, AnswerNotImplementedWithoutSyncConnectorHandlers)
{
    std::string out = "kept";
    EXPECT_EQ(SetTimingSyncInMode_Str(0, 0, "Master"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(std::get<BoardGetHandler>(SyncInPropTable[27].get.handler)(0, 0, out), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(SetTimingSyncOutFrequency_Str({}, {}, "Frequency", "1000"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(std::get<TargetGetHandler>(SyncOutPropTable[5].get.handler)({}, {}, "profile", out),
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
    const Row rows[] = {{"tedsreadex", false, true},
                        {"tedswriteex", true, false},
                        {"tedsinitex", true, false},
                        {"tedsreadexchain", false, true},
                        {"tedschainselector", true, true}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PropHandlerEntry& row = TedsExStrCommandTable[i];
        EXPECT_STREQ(row.name, rows[i].name);
        EXPECT_FALSE(row.prefixMatch || row.catchAll) << row.name;
        const std::pair<const PropHandlerSlot*, bool> slots[] = {{&row.set, rows[i].hasSet}, {&row.get, rows[i].hasGet}};
        for (const auto& [slot, filled] : slots) {
            if (!filled) {
                EXPECT_TRUE(isEmptySlot(*slot)) << row.name;
                continue;
            }
            EXPECT_EQ(slot->callForm, CallFormTarget) << row.name;
            EXPECT_EQ(slot->boardSelection, BoardAllExpanded) << row.name;
            EXPECT_EQ(slot->boardExpander, &GetBoardIndexList) << row.name;
            EXPECT_EQ(slot->itemSelection, ItemGroupExpanded) << row.name;
            EXPECT_EQ(slot->itemExpander, &GetAIChannelIndexList) << row.name;
        }
    }
}

TEST(TedsExStrCommandTable, EachCommandReachesItsOwnHandler)
{
    const TargetPart board {0, 1, "BoardId", "boardid"};
    const TargetPart channel {2, 5, "AI", "ai"};
    std::string out;
    EXPECT_EQ(std::get<TargetGetHandler>(TedsExStrCommandTable[0].get.handler)(board, channel, "tedsreadex", out),
              ERR_FUNCTION_NOT_IMPLEMENTED);

    qn_testing::FakeTedsExCommands fake;
    std::get<TargetGetHandler>(TedsExStrCommandTable[0].get.handler)(board, channel, "tedsreadex", out);
    std::get<TargetSetHandler>(TedsExStrCommandTable[1].set.handler)(board, channel, "tedswriteex", "w");
    std::get<TargetSetHandler>(TedsExStrCommandTable[2].set.handler)(board, channel, "tedsinitex", "i");
    std::get<TargetGetHandler>(TedsExStrCommandTable[3].get.handler)(board, channel, "tedsreadexchain", out);
    std::get<TargetSetHandler>(TedsExStrCommandTable[4].set.handler)(board, channel, "tedschainselector", "2");
    std::get<TargetGetHandler>(TedsExStrCommandTable[4].get.handler)(board, channel, "tedschainselector", out);
    EXPECT_EQ(fake.calls, (std::vector<std::string> {
                              "readEx 1 5 tedsreadex ",
                              "writeEx 1 5 tedswriteex w",
                              "initEx 1 5 tedsinitex i",
                              "readExChain 1 5 tedsreadexchain ",
                              "setChainSelector 1 5 tedschainselector 2",
                              "getChainSelector 1 5 tedschainselector ",
                          }));
}

} // namespace
