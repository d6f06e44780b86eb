#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/top_level_api/services/board_info/board_features.h"
#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace board_info_tables_test {

using board_info_test::BoardInfoFixture;

size_t rowsOf(PropHandlerTable table)
{
    size_t rows = 0;
    while (rows < table.size() && table[rows].name != nullptr)
        ++rows;
    EXPECT_EQ(rows + 1, table.size()) << "one row without name ends the table";
    return rows;
}

TEST(BoardInfoTables, CountsAndSampledRows)
{
    EXPECT_EQ(rowsOf(boardInfoPropTable()), 58U);
    EXPECT_EQ(rowsOf(systemPathPropTable()), 1U);
    EXPECT_EQ(rowsOf(deviceEepromPropTable()), 2U);
    EXPECT_EQ(rowsOf(virtualTargetPropTable(65)), 6U);
    EXPECT_EQ(rowsOf(virtualTargetPropTable(64)), 2U);
    EXPECT_STREQ(virtualTargetPropTable(65)[4].name, "hardwarecheck");
    EXPECT_STREQ(virtualTargetPropTable(65)[5].name, "selftest");
    for (int32_t type = 17; type <= 21; ++type) {
        ASSERT_EQ(rowsOf(boardFeaturePropTable(type)), 1U) << type;
        EXPECT_STREQ(boardFeaturePropTable(type)[0].name, "channels");
    }
    const std::pair<int32_t, size_t> listings[] = {{55, 3}, {56, 2}, {58, 2}, {59, 1}, {60, 1}, {62, 1}, {63, 2}, {67, 2}};
    for (const auto& [type, count] : listings)
        EXPECT_EQ(rowsOf(listingPropTable(type)), count) << type;

    struct Sample {
        size_t index;
        const char* name;
        bool prefix;
        int32_t setterForm, setterBoards, getterForm, getterBoards;
    };
    const Sample samples[] = {
        {0, "BoardName", false, 1, kListExpanded, 1, kListExpanded},
        {3, "basemodel", false, 1, kListExpanded, 1, kListExpanded},
        {14, "boardpropertiesfile", false, 1, kListRefused, 1, kListExpanded},
        {16, "baseeepromfile", false, 1, kListRefused, 1, kListRefused},
        {31, "configfile", false, 1, kListRefused, 5, kListRefused},
        {36, "configresult", false, 1, kListRefused, 1, kListRefused},
        {43, "WriteUart", false, 1, kListExpanded, 1, kListExpanded},
        {46, "datatransfercheck", false, 4, kListPassed, 4, kListPassed},
        {51, "scandescriptor_v2/", true, 0, 0, 4, kListExpanded},
        {52, "scandescriptor_v2", false, 0, 0, 4, kListExpanded},
        {55, "rebase", false, 1, kListRefused, 0, 0},
        {57, "clockcompensationvalue", false, 1, kListExpanded, 1, kListExpanded},
    };
    const PropHandlerTable table = boardInfoPropTable();
    for (const Sample& s : samples) {
        const PropHandlerEntry& row = table[s.index];
        SCOPED_TRACE(s.name);
        EXPECT_STREQ(row.name, s.name);
        EXPECT_EQ(row.prefix, s.prefix);
        EXPECT_FALSE(row.catchAll);
        EXPECT_EQ((std::array {row.setter.handlerForm, row.setter.boardListForm, row.getter.handlerForm,
                               row.getter.boardListForm}),
                  (std::array {s.setterForm, s.setterBoards, s.getterForm, s.getterBoards}));
        // Listed rows expand the boards; no row expands items.
        for (const PropHandlerSlot* slot : {&row.setter, &row.getter}) {
            EXPECT_EQ(slot->boardListExpander != nullptr, slot->boardListForm == kListExpanded);
            EXPECT_EQ(slot->itemListExpander, nullptr);
            if (slot->handlerForm != 0) {
                EXPECT_EQ(slot->itemListForm, slot->boardListForm == kListPassed ? kListPassed : kListRefused);
            }
        }
    }
    EXPECT_TRUE(systemPathPropTable()[0].catchAll);
    EXPECT_TRUE(listingPropTable(60)[0].catchAll);
}

using BoardInfoRouting = BoardInfoFixture;

TEST_F(BoardInfoRouting, TargetsItemsAndBoardModes)
{
    table.record(1).m_base_model = 0x2000005;
    EXPECT_EQ(text("BoardId1", "basemodel"), "2000005");
    EXPECT_EQ(text("BoardId1/BoardInfo", "BASEMODEL"), "2000005") << "the same table and row";

    std::string out;
    EXPECT_EQ(get("BoardId1", "scandescriptor_v2x", out), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(set("BoardId1", "scandescriptor", "x"), ERR_INTERNAL_ERROR) << "no setter";
    EXPECT_EQ(get("BoardId3", "basemodel", out), ERR_BOARD_NO_NOT_VALID) << "not below the board count";
    EXPECT_EQ(set("BoardIdAll", "baseeeprom", "<x/>"), ERR_INVALID_BOARD_NO) << "single mode";

    table.record(0).m_base_model = 0xA;
    table.record(2).m_base_model = 0xFFFFFFFF;
    EXPECT_EQ(text("BoardIdAll", "basemodel"),
              "<?xml version=\"1.0\"?><basemodel><BoardId0>A</BoardId0><BoardId1>2000005</BoardId1>"
              "<BoardId2>FFFFFFFF</BoardId2></basemodel>");
}

TEST_F(BoardInfoRouting, RowsThatAnswerAFixedCode)
{
    struct Case {
        const char* target;
        const char* item;
        bool isSet;
        int code;
    };
    const Case cases[] = {
        {"BoardId0", "boardname", true, ERR_COMMAND_INVALID},
        {"BoardId0", "WriteUart", false, ERR_COMMAND_INVALID},
        {"BoardId0", "lastconfigfile", true, ERR_COMMAND_INVALID},
        {"BoardId0", "baseeeprombinfile", true, ERR_FUNCTION_NOT_IMPLEMENTED},
        {"BoardId0", "rebase", true, ERR_FUNCTION_NOT_IMPLEMENTED},
        {"BoardId0", "rebase", false, ERR_INTERNAL_ERROR},
        {"boardlisting/Key2Name", "entries", true, ERR_COMMAND_NOT_ALLOWED},
        {"enclosurelisting/Listing", "raw", true, ERR_COMMAND_NOT_ALLOWED},
        {"boardlisting/BaseEEPROM", "entries", true, ERR_INTERNAL_ERROR},
        {"BoardId0/ai", "channels", true, ERR_COMMAND_INVALID},
        // The data-transfer report needs the "Base" item.
        {"BoardId0", "datatransfercheck", false, ERR_TARGET_UNKNOWN},
        // The board documents without documents, before driver start-up.
        {"BoardId0", "baseeeprom", false, ERR_PARAM_INVALID},
        {"BoardId0", "config", true, ERR_INTERNAL_ERROR},
        {"BoardId0/deviceeeprom0", "read", false, ERROR_EEPROM_READ_FAILED},
        {"boardlisting/BaseEEPROM", "default/0A000001", false, ERROR_BASEEEPROM_FILE_NULL},
        {"boardlisting/ConEEPROM", "default/<ConEEPROM/>", false, ERROR_CONEEPROM_FILE_NULL},
        {"BoardId0", "baseeepromzipfile", false, ERR_FUNCTION_NOT_IMPLEMENTED},
        {"BoardId0", "FpgaTemp", true, ERR_COMMAND_INVALID},
        {"BoardId0", "coneepromzipfile", true, ERR_FUNCTION_NOT_IMPLEMENTED},
        {"virtualboard", "config", true, ERR_COMMAND_NOT_ALLOWED},
        {"virtualboard", "hardwarecheck", true, ERR_COMMAND_NOT_ALLOWED},
        {"virtualenclosure", "properties", true, ERR_COMMAND_NOT_ALLOWED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.item + (c.isSet ? " SET" : " GET"));
        std::string out;
        EXPECT_EQ(c.isSet ? set(c.target, c.item, "1") : get(c.target, c.item, out), c.code);
    }
}

TEST_F(BoardInfoRouting, ChannelCountsOfTheBoardFeatureTargets)
{
    table.record(1).m_channel_counts = QorinChannelCounts {16, 0, 8, 0, 2, 1, 3, 1, 1};
    const std::pair<const char*, const char*> counts[] = {
        {"ai", "16"}, {"AI", "16"}, {"cnt", "0"}, {"discret", "8"}, {"boardcnt", "3"}, {"can", "2"}};
    for (const auto& [keyword, count] : counts)
        EXPECT_EQ(text(std::string("BoardId1/") + keyword, "CHANNELS"), count) << keyword;
    std::string out;
    for (const char* item : {"channel", "channelsx"})
        EXPECT_EQ(get("BoardId1/ai", item, out), ERR_TARGET_UNKNOWN) << item;
    EXPECT_EQ(get("BoardId1/canfd", "channels", out), ERR_TARGET_UNKNOWN) << "no table for CAN-FD";
    EXPECT_EQ(text("BoardIdAll/ai", "channels"),
              "<?xml version=\"1.0\"?><channels><BoardId0>0</BoardId0><BoardId1>16</BoardId1><BoardId2>0</BoardId2>"
              "</channels>");
    EXPECT_EQ(table.record(1).m_channel_counts.ai, 16) << "the counts cannot be set";
}

TEST_F(BoardInfoRouting, TheBoardCounterThresholdAboveItsRetriggerLevel)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float threshold;
        float retrigger;
        float expected;
    } cases[] = {{1.5F, 0.5F, 1.5F}, {0.5F, 0.5F, 1.0F}, {0.2F, 0.5F, 1.0F}, {kNaN, 0.5F, 1.0F}, {-1.0F, -2.0F, -1.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << " over " << c.retrigger);
        table.record(1).m_board_counters[0].Threshold = c.threshold;
        table.record(1).m_board_counters[0].ReTrigger = c.retrigger;
        float out = 0.0F;
        EXPECT_EQ(boardCntEffectiveThreshold(1, out), 0);
        EXPECT_FLOAT_EQ(out, c.expected);
    }
    float out = 7.0F;
    EXPECT_EQ(boardCntEffectiveThreshold(129, out), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(boardCntEffectiveThreshold(-1, out), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(out, 7.0F);
}

TEST_F(BoardInfoRouting, SystemPathsAndChannelGroupScanDescriptions)
{
    std::string log;
    uni::getLogDirectory(log);
    EXPECT_EQ(text("system/log", "anything"), log);
    std::string backup;
    uni::getBackupDirectory(backup);
    EXPECT_EQ(text("SYSTEM/backup", "x"), backup);

    registerAiPropTables(); // every group answers through its own table
    registerDiPropTables();
    registerCntPropTables();
    registerBdCntPropTables();
    std::string sval = "caller";
    EXPECT_EQ(GetBoardScanDescriptorGeneric_Str(TargetPart {0, 1, {}, {}}, TargetPart {14, 0, {}, {}}, "", sval, 2), 0)
        << "every group answered";
    EXPECT_EQ(sval.find("<Channel"), std::string::npos) << "board 1 has no scan descriptor: no channel";
    const PropHandlerTable rows = SelectPropHandlerTable(9);
    ASSERT_EQ(rowsOf(rows), 37U);
    EXPECT_STREQ(rows[36].name, "scandescriptor_v3");
    for (const int32_t type : {2, 3, 5, 6, 7, 8, 9})
        setPropHandlerTable(type, {});
}

} // namespace board_info_tables_test
