/*
 * Checks the tables that map an AI property name to a setter slot and a getter slot, first as
 * plain data and then through the text entry points. A slot is empty, standard or raw: a standard
 * slot expands a board and channel target into lists and calls its handler per channel, while a
 * raw slot passes the target numbers on untouched. The fixture installs the four tables and two
 * boards. Some tests then put a copied row with a recording handler in place of the main table;
 * they share one list of recorded calls and must clear it before use.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_ai_self_test.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace ai_prop_tables_test {

// Rows by their number (1 is the first).
const PropHandlerEntry& row(int number)
{
    // Number 0 wraps to a huge index, so at() throws for it just as for a number past the end.
    return AiPropHandlerTable.at(static_cast<size_t>(number - 1));
}

int rowNumberOf(const PropHandlerEntry* entry)
{
    // The subtraction is valid solely for entries inside AiPropHandlerTable; do not pass a row of
    // a copied table. A null entry, meaning no match, gives 0, which no real row uses.
    return entry == nullptr ? 0 : static_cast<int>(entry - AiPropHandlerTable.data()) + 1;
}

TEST(AiPropHandlerTable, RowsAndTheirClosingRow)
{
    // There are 109 named rows plus a closing row without a name. Adding a property changes this
    // count, the loop's bound and the numbers of the rows after it.
    ASSERT_EQ(AiPropHandlerTable.size(), 110u);
    for (int number = 1; number <= 109; ++number) {
        ASSERT_NE(row(number).name, nullptr) << number;
        EXPECT_FALSE(row(number).catchAll) << row(number).name;
    }
    const PropHandlerEntry& closing = AiPropHandlerTable.back();
    EXPECT_EQ(closing.name, nullptr);
    EXPECT_EQ(closing.setter.handlerForm, 0);
    EXPECT_EQ(closing.getter.handlerForm, 0);
    // Each of these tables holds one prefix row and its closing row, so a numbered name such as
    // coefficient3 finds the single row.
    for (const auto* table : {AiConstHandlerTable.data(), AiLookupCsvHandlerTable.data(),
                              AiCoefficientHandlerTable.data()}) {
        EXPECT_TRUE(table[0].prefix) << table[0].name;
        EXPECT_EQ(table[1].name, nullptr);
    }
    EXPECT_STREQ(AiConstHandlerTable[0].name, "Const");
    EXPECT_STREQ(AiLookupCsvHandlerTable[0].name, "LookupCsv");
    EXPECT_STREQ(AiCoefficientHandlerTable[0].name, "Coefficient");
}

enum class Slot { Empty, Standard, Raw };

// Classifies a slot and also checks that it is consistent: the board form picks the kind, and the
// channel form and both expanders must agree with it. A slot that expands boards but passes
// channels through fails here.
Slot kindOf(const PropHandlerSlot& slot)
{
    if (slot.handlerForm == 0) {
        EXPECT_EQ(slot.boardListForm, 0);
        EXPECT_EQ(slot.itemListForm, 0);
        return Slot::Empty;
    }
    if (slot.boardListForm == kListExpanded) {
        EXPECT_EQ(slot.boardListExpander, &GetBoardIndexList);
        EXPECT_EQ(slot.itemListForm, kListExpanded);
        EXPECT_EQ(slot.itemListExpander, &GetAIChannelIndexList);
        return Slot::Standard;
    }
    EXPECT_EQ(slot.boardListForm, kListPassed);
    EXPECT_EQ(slot.itemListForm, kListPassed);
    EXPECT_EQ(slot.boardListExpander, nullptr);
    EXPECT_EQ(slot.itemListExpander, nullptr);
    return Slot::Raw;
}

TEST(AiPropHandlerTable, SampledRows)
{
    // An empty setter marks a property that can be read but not written, such as rangemin or
    // ExcitationUnit. The setter and getter of one row may differ in kind:
    // ThreeWireInternalLineResistance has form 1 for writing and form 4 for reading.
    const struct {
        int number;
        const char* name;
        bool prefix;
        Slot setter;
        int setterForm;
        Slot getter;
        int getterForm;
    } cases[] = {
        {1, "Used", false, Slot::Standard, 1, Slot::Standard, 1},
        {3, "range", false, Slot::Standard, 1, Slot::Standard, 1},
        {4, "rangemin", true, Slot::Empty, 0, Slot::Raw, 2},
        {5, "rangemax", true, Slot::Empty, 0, Slot::Raw, 2},
        {8, "scaleoffset", false, Slot::Empty, 0, Slot::Raw, 1},
        {12, "hpfilter_val", true, Slot::Standard, 1, Slot::Standard, 2},
        {19, "iirfilterdelaycompensationenabled", false, Slot::Standard, 1, Slot::Standard, 2},
        {28, "firfilter_lowcutofffreq_0", false, Slot::Standard, 1, Slot::Standard, 2},
        {33, "firfilter_highcutofffreq_2", false, Slot::Standard, 1, Slot::Standard, 2},
        {36, "firfilter_skipper_2", false, Slot::Standard, 1, Slot::Standard, 2},
        {39, "InputType", false, Slot::Standard, 1, Slot::Standard, 1},
        {40, "ExcitationUnit", false, Slot::Empty, 0, Slot::Standard, 1},
        {41, "Excitation", true, Slot::Standard, 1, Slot::Standard, 2},
        {49, "powercontinous", false, Slot::Standard, 1, Slot::Standard, 1},
        {62, "OutputMode", false, Slot::Standard, 1, Slot::Standard, 1},
        {76, "Coefficient0", false, Slot::Raw, 4, Slot::Raw, 4},
        {84, "Coefficient8", false, Slot::Raw, 4, Slot::Raw, 4},
        {100, "ThreeWireInternalLineResistance", false, Slot::Raw, 1, Slot::Raw, 4},
        {101, "OffsetCompensation", false, Slot::Standard, 1, Slot::Standard, 4},
        {106, "LineResistanceMeasurement", false, Slot::Raw, 1, Slot::Raw, 1},
        {109, "scandescriptor_v3", false, Slot::Empty, 0, Slot::Raw, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_STREQ(row(c.number).name, c.name);
        EXPECT_EQ(row(c.number).prefix, c.prefix);
        EXPECT_EQ(kindOf(row(c.number).setter), c.setter);
        EXPECT_EQ(row(c.number).setter.handlerForm, c.setterForm);
        EXPECT_EQ(kindOf(row(c.number).getter), c.getter);
        EXPECT_EQ(row(c.number).getter.handlerForm, c.getterForm);
    }
    // Form 2 and the PropGetter2 alternative belong together, so the form number and the stored
    // handler must change as a pair.
    EXPECT_TRUE(std::holds_alternative<PropGetter2>(row(4).getter.handler));
}

TEST(AiPropHandlerTable, NamesFindTheirRows)
{
    // Case is ignored, and a prefix row accepts trailing text such as [asUnit(mV)]. ExcitationUnit
    // sits in row 40, ahead of the Excitation prefix in row 41 that would match it too; the
    // misspelt ExcitationUnits misses the exact name and lands on the prefix. Coefficient0 to
    // Coefficient8 are exact rows, so Coefficient9 finds nothing.
    const std::pair<const char*, int> cases[] = {
        {"range", 3},         {"RANGE", 3},         {"Range", 3},           {"rangemin", 4},
        {"rangeminimum", 4},  {"RangeMax[asUnit(mV)]", 5}, {"rangeunit", 6}, {"ExcitationUnit", 40},
        {"excitation[asUnit(mV)]", 41}, {"ExcitationUnits", 41}, {"Coefficient8", 84}, {"Coefficient9", 0},
        {"Coefficient", 0}, {"scandescriptor_v2", 108}, {"hpfilter_valx", 12}, {"hpiirfilter_val", 20}, {"unknown", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(rowNumberOf(ScanPropHandlerTable(AiPropHandlerTable, name)), number) << name;
}

// Two boards with eight AI channels each; the AI tables installed.
class AiPropTables : public ::testing::Test {
protected:
    AiPropTables()
    {
        deviceTable().count = 2;
        for (int board = 0; board < 2; ++board) {
            QorinDeviceRecord& record = table.record(board);
            record.m_acq_prop_used = 1;
            record.m_channel_counts.ai = 8;
        }
        // The enclosure manager is a shared instance that outlives the fixture unless the
        // destructor destroys it.
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
    }
    ~AiPropTables() override
    {
        QorinEnclosureMgr::DestroyInstance();
        // The group list does not belong to the fixture's members, so it is emptied here to keep
        // one test's group out of the next.
        aiGroupList(0).clear();
    }

    // Declared first, so the device table is built before the handler tables and destroyed after
    // them.
    qn_testing::ScopedDeviceTable table;
    // The number says which kind of target a table serves; the lookup of coefficient3 below passes
    // the same 7 that is used here for the coefficients.
    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
    ScopedPropHandlerTable constants {5, AiConstHandlerTable};
    ScopedPropHandlerTable lookupTables {6, AiLookupCsvHandlerTable};
    ScopedPropHandlerTable coefficients {7, AiCoefficientHandlerTable};
};

TEST_F(AiPropTables, EmptySlotsAndUnknownNames)
{
    // A known name with an empty setter slot gives an internal error, whereas a name without a row
    // gives the item error. InputPos behaves the same for a whole group of channels.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "scandescriptor", "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "rangemin", "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/aiall", "InputPos", "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "Coefficient9", "1"), ERR_AI_ITEM_NOT_VALID);
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI1", "Coefficient9", out), ERR_AI_ITEM_NOT_VALID);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/SourceChannel_A_CONST0", "x", out), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/FGenProperties", "x", out), ERR_TARGET_UNKNOWN);
    PropHandlerSlot slot;
    // A prefix table still refuses names that do not start with its prefix.
    EXPECT_EQ(FindPropGetHandler(&slot, 7, "x"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(FindPropGetHandler(&slot, 7, "coefficient3"), 0);
}

// A row of the table with its handler replaced by a recorder: the row's slot decides which
// numbers reach the handler.
std::vector<std::pair<int32_t, int32_t>> recorded;

int32_t recordSet(int32_t board, int32_t channel, const std::string&)
{
    recorded.emplace_back(board, channel);
    return 0;
}

// Answers with the same error as the real getter does for a group number, so the result code alone
// does not show which of them ran; the recorded pair does.
int32_t recordGet(int32_t board, int32_t channel, const std::string&, std::string&)
{
    recorded.emplace_back(board, channel);
    return ERR_AI_CHANNEL_NOT_VALID;
}

TEST_F(AiPropTables, RawSlotHandsGroupNumbersThrough)
{
    // The row is copied by value, so the real table stays as it is, and the empty second entry
    // closes the small table.
    std::array<PropHandlerEntry, 2> single {row(4), {}};
    // Just the handler is swapped. The row keeps its form 2 and its list forms, so the replacement
    // has to be a PropGetter2.
    single[0].getter.handler = PropGetter2 {&recordGet};
    ScopedPropHandlerTable recording {2, single};
    recorded.clear();
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/aiall", "rangemin", out), ERR_AI_CHANNEL_NOT_VALID);
    // One call with the number for all channels, not eight calls with 0 to 7.
    EXPECT_EQ(recorded, (std::vector<std::pair<int32_t, int32_t>> {{0, TARGET_INDEX_ALL}}));
}

TEST_F(AiPropTables, RawGetterAnswersGroupNumbersItself)
{
    std::string out;
    // With the real handler in place the group number is refused by the getter, since a raw slot
    // never turns it into channels.
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/aiall", "rangemin", out), ERR_AI_CHANNEL_NOT_VALID);
}

TEST_F(AiPropTables, StandardSlotExpandsTheGroupInListOrder)
{
    std::array<PropHandlerEntry, 2> single {row(1), {}};
    // Row 1 has setter form 1, which calls for a PropSetter1.
    single[0].setter.handler = PropSetter1 {&recordSet};
    ScopedPropHandlerTable recording {2, single};
    recorded.clear();
    // Deliberately out of numeric order: the handler must see 5 before 2, so the expansion neither
    // sorts nor walks the board.
    aiGroupList(0) = {5, 2};
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/aigrp", "Used", "True"), 0);
    EXPECT_EQ(recorded, (std::vector<std::pair<int32_t, int32_t>> {{0, 5}, {0, 2}}));

    recorded.clear();
    // An empty group is not an error: the handler is not called and the result is 0.
    aiGroupList(0).clear();
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/aigrp", "Used", "True"), 0);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(AiPropTables, GroupReadInListOrder)
{
    table.record(0).m_ai_channels[5].Used = 1;
    table.record(0).m_ai_channels[2].Used = 0;
    aiGroupList(0) = {5, 2};
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/aigrp", "Used", out), 0);
    // The reply follows the list as well, with AI5 ahead of AI2, and the stored 1 and 0 read as
    // True and False.
    EXPECT_EQ(out, R"(<?xml version="1.0"?><Used><BoardId0><AI5>True</AI5><AI2>False</AI2></BoardId0></Used>)");
}

TEST_F(AiPropTables, SelfTestRequestsReachTheirExecutors)
{
    qn_testing::ScopedAiSelfTest selfTest;
    const struct {
        const char* name;
        AiSelfTest test;
    } cases[] = {
        {"ThreeWireInternalLineResistance", AiSelfTest::ThreeWireOffsetMeasurement},
        {"OffsetCompensationMeasurement", AiSelfTest::OffsetCompensationMeasurement},
        {"selfjustage", AiSelfTest::SelfJustage},
        {"MODECHECK", AiSelfTest::ModeChecks},
        {"CompletionVoltageMeasurement", AiSelfTest::CompletionVoltageMeasurement},
        {"LineResistanceMeasurement", AiSelfTest::LineResistanceMeasurement},
    };
    using Calls = std::vector<qn_testing::FakeAiSelfTestExecutor::Call>;
    for (const auto& c : cases) {
        qn_testing::FakeAiSelfTestExecutor& fake = selfTest.fake(c.test);
        // The -7 has to come back unchanged, which shows that the executor's answer is the result
        // of the request.
        fake.answer = -7;
        EXPECT_EQ(InternalSetParamStruct_str("BoardId1/AI3", c.name, "ignored"), -7) << c.name;
        // The value text differs in each of the three requests, even empty, and has no effect: the
        // request itself starts the test.
        EXPECT_EQ(InternalSetParamStruct_str("BoardId0/aiall", c.name, ""), -7) << c.name;
        EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/aigrp", c.name, "x"), -7) << c.name;
        // These setters are raw, so each request makes one call, and the numbers for all boards,
        // all channels and the group arrive unexpanded.
        EXPECT_EQ(fake.calls, (Calls {{1, 3}, {0, TARGET_INDEX_ALL}, {TARGET_BOARD_ALL, TARGET_INDEX_GROUP}}))
            << c.name;
    }
}

TEST_F(AiPropTables, SelfTestRequestsWithoutTheirExecutors)
{
    // No ScopedAiSelfTest is set up here, so the rows find their setters but no executor, and the
    // request ends in an internal error.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "selfjustage", "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "modecheck", "1"), ERR_INTERNAL_ERROR);
}

} // namespace ai_prop_tables_test
