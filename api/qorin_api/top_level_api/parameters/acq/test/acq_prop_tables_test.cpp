/*
 * Checks the tables that map an acquisition item's name to its text setter and getter, from the
 * raw rows up to the structure text interface. The first tests read rows directly: their order,
 * slot codes, handler pointers and the stored member a getter reads. The fixture tests then send a
 * target such as BoardId0/TRIG3 and an item name through the interface, which finds the row and
 * calls its handler for one board or several. Handlers work on the stored settings in a device
 * table and check new values against a property tree, so a test prepares both before it expects a
 * set to succeed. The last tests read the log lines that handlers leave.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace acq_prop_tables_test {

using namespace acq_test;
using ::testing::HasSubstr;

std::vector<std::string> rowNames(PropHandlerTable table)
{
    // The closing row has a null name; giving it a visible placeholder lets the order checks also
    // prove that it is present and stands last.
    std::vector<std::string> names;
    for (const PropHandlerEntry& row : table)
        names.push_back(row.name != nullptr ? row.name : "<end>");
    return names;
}

// The row of a property; fails the test when the table lacks it.
const PropHandlerEntry& row(PropHandlerTable table, const char* name)
{
    // The null name of the closing row has to be ruled out before strcmp sees it.
    for (const PropHandlerEntry& entry : table)
        if (entry.name != nullptr && std::strcmp(entry.name, name) == 0)
            return entry;
    ADD_FAILURE() << name;
    // ADD_FAILURE records the failure but does not leave the function, so a valid reference is
    // still needed. The closing row serves for that; it belongs to the table itself, not to the
    // view passed by value.
    return table.back();
}

TEST(AcqPropTables, RowsInOrderEachEndingWithItsNullRow)
{
    EXPECT_THAT(rowNames(AcqPropTable),
                ::testing::ElementsAre("Source", "TrigSource", "Inverted", "GlitchFilt", "Divider", "DivHigh",
                                       "ClkInterval", "ClkDenom", "ClkNum", "ContinuousOutput", "Inverted_Input",
                                       "StartSync", "OverSampling", "sampleratecheck", "afspancheck", "adcmode",
                                       "acqoverclock", "SampleRate", "OutputSampleRate", "SampleRateDivider",
                                       "StartCounter", "StartDelay", "ResolutionAI", "ResolutionAO", "OperationMode",
                                       "ExtTrigger", "ExtClk", "StartCondition", "DMABuffer0Enabled", "ClockSelect",
                                       "FilterExtClk", "FilterExtTrg", "acqclkchaininfo", "<end>"));
    EXPECT_THAT(rowNames(AcqTimingPropTable),
                ::testing::ElementsAre("TimeSource", "OptionIrig", "OptionGPS", "OptionGPSUart", "OptionExtClkDiv",
                                       "OptionExtClkSrc", "IrigOut", "Enable", "PropCoeff", "IntCoeff", "ControlValue",
                                       "CorrLimit", "DelayComp", "<end>"));
    EXPECT_THAT(rowNames(AcqSysTimePropTable),
                ::testing::ElementsAre("Year", "Day", "Sec", "SubSec", "UnixTimestamp", "<end>"));
    EXPECT_THAT(rowNames(AcqStartTimePropTable), ::testing::ElementsAre("UnixTimestamp", "<end>"));
}

// Signal rows first (form 4), board rows after (form 1); every filled slot expands all boards
// through the board list unless the row says otherwise, and refuses item groups.
TEST(AcqPropTables, SlotCodesOfEveryRow)
{
    // Slots expected to carry board code 0 instead of kListExpanded, keyed by name and by setter
    // (true) or getter (false). ClkDenom does not expand all boards when set, yet its getter does;
    // StartDelay is the other way round.
    const std::vector<std::pair<const char*, bool>> allBoardsRejected {
        {"ClkDenom", true}, {"afspancheck", true}, {"StartDelay", false}, {"Enable", true}};
    const auto boardSelection = [&](const char* name, bool setter) {
        for (const auto& [rejectedName, rejectedSetter] : allBoardsRejected)
            if (std::strcmp(name, rejectedName) == 0 && setter == rejectedSetter)
                return 0;
        return kListExpanded;
    };
    int index = 0;
    for (const PropHandlerTable table : {PropHandlerTable(AcqPropTable), PropHandlerTable(AcqTimingPropTable)}) {
        // The last row is the null one and has no name for boardSelection to compare, so it is
        // left out.
        for (const PropHandlerEntry& entry : table.first(table.size() - 1)) {
            // The first twelve rows, Source to StartSync, are the signal rows, so OverSampling at
            // index 12 is the first one expected with form 1. The 12 is tied to the table's order:
            // adding or removing a signal row means moving it too.
            const int form = table.data() == AcqPropTable.data() && index < 12 ? 4 : 1;
            for (const bool setter : {true, false}) {
                const PropHandlerSlot& s = setter ? entry.setter : entry.getter;
                EXPECT_EQ(s.handlerForm, form) << entry.name;
                EXPECT_EQ(s.boardListForm, boardSelection(entry.name, setter)) << entry.name << setter;
                // The expander is filled in even where the board code is 0, so only boardListForm
                // tells a single-board slot from an expanding one.
                EXPECT_EQ(s.boardListExpander, &GetBoardIndexList) << entry.name;
                EXPECT_EQ(s.itemListForm, kListRefused) << entry.name;
                EXPECT_EQ(s.itemListExpander, nullptr) << entry.name;
                EXPECT_FALSE(std::holds_alternative<std::monostate>(s.handler)) << entry.name;
            }
            EXPECT_FALSE(entry.prefix || entry.catchAll) << entry.name;
            ++index;
        }
        index = 0;
    }
    // A time stamp can be read but not set: its setter slot has form 0, and its getter refuses the
    // all-boards number. Through the text interface this becomes ERR_INTERNAL_ERROR for a set and
    // ERR_INVALID_BOARD_NO for a read of BoardIdAll, as RowsAnswerTheirCodesBeforeAnyHandlerWork
    // expects.
    for (const PropHandlerTable table : {PropHandlerTable(AcqSysTimePropTable), PropHandlerTable(AcqStartTimePropTable)}) {
        const PropHandlerEntry& stamp = row(table, "UnixTimestamp");
        EXPECT_EQ(stamp.setter.handlerForm, 0);
        EXPECT_EQ(stamp.setter.boardListForm, kListRefused);
        EXPECT_EQ(stamp.getter.handlerForm, 1);
        EXPECT_EQ(stamp.getter.boardListForm, kListRefused);
        EXPECT_EQ(stamp.getter.boardListExpander, nullptr);
        EXPECT_EQ(stamp.getter.itemListForm, kListRefused);
    }
    EXPECT_EQ(row(AcqSysTimePropTable, "Sec").setter.boardListForm, kListExpanded);
}

TEST(AcqPropTables, SampledRowsNameTheirHandlers)
{
    // Comparing whole PropHandler variants checks the kind of handler, such as PropSetter4 against
    // PropSetter1, as well as the function's address.
    EXPECT_TRUE(row(AcqPropTable, "TrigSource").setter.handler ==
                PropHandler {PropSetter4 {&SetAcqSigRouteTrigSource_Str}});
    EXPECT_TRUE(row(AcqPropTable, "DMABuffer0Enabled").setter.handler ==
                PropHandler {PropSetter1 {&SetBoardEnableSyncDma_Str}});
    EXPECT_TRUE(row(AcqPropTable, "acqclkchaininfo").getter.handler ==
                PropHandler {PropGetter1 {&GetACQCLKChainInfo_Str}});
}

// The rows the frame serves each reach their own member: neighbours of one kind hold
// different values, so a row wired to another's member reads the wrong one.
TEST(AcqPropTables, FrameServedRowsReachTheirOwnMembers)
{
    AcqBoardTree board;
    BOARD_ACQUISITION_PROP& settings = board.acq().AcqProp;
    settings.OperationMode = 1;
    settings.ExtTrigger = 2;
    settings.SystemTimeSec = 3.0F;
    settings.SystemTimeSubSec = 0.5F;
    // A stamp is a pair of seconds and nanoseconds: {12, 1000} is 12 s and 1000 ns and reads
    // 12.000001, while {10, 0} keeps one zero after the point. The two stamps differ because both
    // tables name their row UnixTimestamp, and a mix-up would otherwise go unseen.
    settings.SystemTimeUnix = {10, 0};
    settings.AcqStartTimeUnix = {12, 1000};
    const auto text = [](PropHandlerTable table, const char* name) {
        std::string out;
        EXPECT_EQ(acq_rows::getter(table, name)(0, 0, out), ERR_NONE) << name;
        return out;
    };
    EXPECT_EQ(text(AcqPropTable, "OperationMode"), "Master");
    EXPECT_EQ(text(AcqPropTable, "ExtTrigger"), "NegEdge");
    EXPECT_EQ(text(AcqSysTimePropTable, "SubSec"), "0.5");
    EXPECT_EQ(text(AcqSysTimePropTable, "Sec"), "3");
    EXPECT_EQ(text(AcqSysTimePropTable, "UnixTimestamp"), "10.0");
    EXPECT_EQ(text(AcqStartTimePropTable, "UnixTimestamp"), "12.000001");
    // A bare number is no limit: CorrLimit's own error, the setter not reached.
    EXPECT_EQ(acq_rows::setter(AcqTimingPropTable, "CorrLimit")(0, 0, "5"), ERROR_CORRLIMIT_NOT_VALID);
}

TEST(AcqPropTables, RegistrationServesTheAcquisitionTargetTypes)
{
    // Types 36 to 39 start with empty tables, so the pointers compared below have to come from
    // registerAcqPropTables. Comparing data() asks for the very same table, not for one with equal
    // rows.
    const ScopedPropHandlerTable keep36(36, {}), keep37(37, {}), keep38(38, {}), keep39(39, {});
    registerAcqPropTables();
    EXPECT_EQ(SelectPropHandlerTable(36).data(), AcqPropTable.data());
    // The signal rows and board rows share one table, so types 42 to 54 are expected to answer
    // with the table of type 36.
    for (int type = 42; type <= 54; ++type)
        EXPECT_EQ(SelectPropHandlerTable(type).data(), AcqPropTable.data()) << type;
    EXPECT_EQ(SelectPropHandlerTable(37).data(), AcqTimingPropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(38).data(), AcqSysTimePropTable.data());
    EXPECT_EQ(SelectPropHandlerTable(39).data(), AcqStartTimePropTable.data());
}

// Two boards with empty property trees, reached through the structure text interface with the
// acquisition tables installed.
class AcqTextInterface : public ::testing::Test {
protected:
    // Members are built before this body runs, so the device table, the trees and the four handler
    // tables exist when the manager is created. The manager in turn has to exist before getBoard
    // can hand out a board to receive its tree.
    AcqTextInterface()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 2;
        for (int b = 0; b < 2; ++b) {
            table.record(b).m_acq_prop_used = 1;
            QorinBoardMgr::instance()->getBoard(b)->setProperties(trees[b]);
        }
    }
    // A destructor's body runs before its members are destroyed, which is what lets the device
    // table outlive the manager.
    ~AcqTextInterface() override { QorinBoardMgr::DestroyInstance(); }

    AcqStoredSettings& acq(int b) { return table.record(b).m_acq; }
    // The trees start empty, so this lookup itself brings the group and the property into being. A
    // test calls it for the properties a board should have; one that is not named stays missing,
    // as with OperationMode below, whose setter then returns ERR_INTERNAL_ERROR.
    Prop::Property& group(int b, const std::string& group, const std::string& name)
    {
        return *trees[b]->groups[group].getProperties()[name];
    }
    static int set(const std::string& target, const std::string& item, const std::string& value)
    {
        return InternalSetParamStruct_str(target, item, value);
    }
    static int get(const std::string& target, const std::string& item, std::string& out)
    {
        // Cleared so that text left by an earlier call cannot pass for this call's answer.
        out.clear();
        return InternalGetParamStruct_str(target, item, out);
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    std::shared_ptr<Prop::Board> trees[2] {std::make_shared<Prop::Board>(0), std::make_shared<Prop::Board>(1)};
    ScopedPropHandlerTable acqTable {36, AcqPropTable};
    ScopedPropHandlerTable timingTable {37, AcqTimingPropTable};
    ScopedPropHandlerTable sysTimeTable {38, AcqSysTimePropTable};
    ScopedPropHandlerTable startTimeTable {39, AcqStartTimePropTable};
};

TEST_F(AcqTextInterface, RowsAnswerTheirCodesBeforeAnyHandlerWork)
{
    struct Case {
        bool setter;
        const char* target;
        const char* item;
        int result;
    };
    std::string out;
    // The codes tell how far a request got. Reading UnixTimestamp for BoardIdAll meets
    // kListRefused and gives ERR_INVALID_BOARD_NO, while the slots with board code 0, such as the
    // ClkDenom setter, give ERR_INTERNAL_ERROR. Year is a row of the system time table, so under
    // AcqProp it is no valid item, and Sourc shows that a shortened name does not match. Source is
    // found in the table, but AcqProp is not a signal target, hence ERR_TARGET_UNKNOWN.
    const std::vector<Case> cases {
        {true, "BoardId0/AcqProp/Timing/SystemTime", "UnixTimestamp", ERR_INTERNAL_ERROR},
        {true, "BoardId0/AcqProp/Timing/AcqStartTime", "UnixTimestamp", ERR_INTERNAL_ERROR},
        {false, "BoardIdAll/AcqProp/Timing/SystemTime", "UnixTimestamp", ERR_INVALID_BOARD_NO},
        {false, "BoardIdAll/AcqProp/Timing/AcqStartTime", "UnixTimestamp", ERR_INVALID_BOARD_NO},
        {true, "BoardId0/AcqProp", "adcmode", ERR_COMMAND_INVALID},
        {false, "BoardId0/AcqProp", "ADCMODE", ERR_FUNCTION_NOT_IMPLEMENTED},
        {true, "BoardId0/AcqProp", "acqoverclock", ERR_COMMAND_INVALID},
        {true, "BoardId0/AcqProp", "sampleratecheck", ERR_COMMAND_INVALID},
        {true, "BoardId0/AcqProp/Timing/SystemTime", "SubSec", ERR_COMMAND_NOT_ALLOWED},
        {true, "BoardId0/AcqProp", "acqclkchaininfo", ERR_COMMAND_NOT_ALLOWED},
        {true, "BoardId0/AcqProp", "Year", ERROR_ACQUISITION_ITEM_NOT_VALID},
        {false, "BoardId0/TRIG3", "Sourc", ERROR_ACQUISITION_ITEM_NOT_VALID},
        {false, "BoardId0/AcqProp", "Source", ERR_TARGET_UNKNOWN},
        {true, "BoardIdAll/FreqOut0", "ClkDenom", ERR_INTERNAL_ERROR},
        {true, "BoardIdAll/AcqProp", "afspancheck", ERR_INTERNAL_ERROR},
        {false, "BoardIdAll/AcqProp", "StartDelay", ERR_INTERNAL_ERROR},
        {true, "BoardIdAll/AcqProp/Timing", "Enable", ERR_INTERNAL_ERROR},
        // One board reaches the handler: the frequency output's group lacks the property.
        {true, "BoardId0/FreqOut0", "ClkDenom", ERR_INTERNAL_ERROR},
        {true, "BoardId0/AcqProp", "afspancheck", ERR_COMMAND_INVALID},
        // The word "1" names no role; the board's tree lacks the property.
        {true, "BoardId0/AcqProp", "OperationMode", ERR_INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        const int result = c.setter ? set(c.target, c.item, "1") : get(c.target, c.item, out);
        EXPECT_EQ(result, c.result) << c.target << ' ' << c.item << (c.setter ? " set" : " get");
    }
    // The single-board start delay reaches its getter; the reset value carries no unit name.
    acq(0).AcqProp.StartDelay = {0.5F, unitCodeFromName("sec")};
    EXPECT_EQ(get("BoardId0/AcqProp", "StartDelay", out), ERR_NONE);
    EXPECT_EQ(out, "0.5 sec");
}

TEST_F(AcqTextInterface, SettingsReadBackAsTextOnEveryTarget)
{
    // Sources are stored as codes and read as words: 13 becomes PLL_CLK. The number in TRIG3 is
    // the offset from kSigRouteTrig.
    acq(0).SigRoute[kSigRouteTrig + 3].Source = 13;
    acq(0).AcqProp.TimeSource = 1;
    acq(0).AcqProp.SystemTimeUnix = {1700000000, 500000000};
    acq(0).AcqProp.AcqStartTimeUnix = {10, 0};
    acq(0).IntSig[1].Divider = 9;
    // The stored order is P, Q, PDiv, PLL clock, source divider, skipper, while the text puts the
    // clock first. The values all differ, so two swapped fields would show.
    table.record(0).m_clk_chain = {1, 2, 3, 1000000.0, 4, 0};
    // Target and item match without regard to case, as the boardid0/trig3 row shows. OperationMode
    // is not set by this test and reads Slave, whereas a stored 1 reads Master.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases {
        {"BoardId0/TRIG3", "source", "PLL_CLK"},
        {"boardid0/trig3", "SOURCE", "PLL_CLK"},
        {"BoardId0/IntSig1", "Divider", "9"},
        {"BoardId0/AcqProp/Timing", "TimeSource", "GPS"},
        {"BoardId0/AcqProp/Timing/SystemTime", "UnixTimestamp", "1700000000.5"},
        {"BoardId0/AcqProp/Timing/AcqStartTime", "UnixTimestamp", "10.0"},
        {"BoardId0/AcqProp", "acqclkchaininfo", "PllClk: 1000000.0000 [P: 1; Q: 2; PDiv: 3]; ACQ_SRC_DIV: 4; Skipper: 0"},
        {"BoardId0/TRIG3", "OperationMode", "Slave"}, // board rows under a signal target too
    };
    std::string out;
    for (const auto& [target, item, expected] : cases) {
        EXPECT_EQ(get(target, item, out), ERR_NONE) << target << ' ' << item;
        EXPECT_EQ(out, expected) << target << ' ' << item;
    }
}

// Signal-form handlers see each expanded board, not the all-boards number.
TEST_F(AcqTextInterface, AllBoardsReachEverySignalRoute)
{
    // The two boards hold different sources, 13 for PLL_CLK and 84 for FreqOut0, so an answer
    // taken twice from one board would show.
    acq(0).SigRoute[kSigRouteTrig + 3].Source = 13;
    acq(1).SigRoute[kSigRouteTrig + 3].Source = 84;
    std::string out;
    EXPECT_EQ(get("BoardIdAll/TRIG3", "Source", out), ERR_NONE);
    EXPECT_THAT(out, HasSubstr("<BoardId0>PLL_CLK</BoardId0>"));
    EXPECT_THAT(out, HasSubstr("<BoardId1>FreqOut0</BoardId1>"));

    for (int b = 0; b < 2; ++b) {
        // The property lists both codes, and the stored source starts at 16, so setting PLL_CLK,
        // code 13, is a real change that has to raise SigRouteChanged on each board.
        words(group(b, "FreqOut1", "TrigSource"), {13, 16});
        acq(b).FreqOut[1].TrigSource = 16;
    }
    EXPECT_EQ(set("BoardIdAll/FreqOut1", "TrigSource", "PLL_CLK"), ERR_NONE);
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(acq(b).FreqOut[1].TrigSource, 13u) << b;
        EXPECT_EQ(acq(b).SigRouteChanged, 1) << b;
    }
}

TEST_F(AcqTextInterface, SettersStoreWhatTheGettersReadBack)
{
    // The upper limit is the largest unsigned 32-bit value. The 4000000000 set below lies above
    // the signed maximum of 2147483647, so the round trip shows that the counter is handled as
    // unsigned.
    limits(group(0, "AcqProp", "StartCounter"), "0", "4294967295");
    words(group(0, "AcqProp", "ClockSelect"), {0, 1});
    EXPECT_EQ(set("BoardId0/AcqProp", "StartCounter", "4000000000"), ERR_NONE);
    // The word is accepted in lower case and comes back as ClkExtIn, because the setting keeps a
    // code and not the caller's text.
    EXPECT_EQ(set("BoardId0/AcqProp", "ClockSelect", "clkextin"), ERR_NONE);
    std::string out;
    EXPECT_EQ(get("BoardId0/AcqProp", "StartCounter", out), ERR_NONE);
    EXPECT_EQ(out, "4000000000");
    EXPECT_EQ(get("BoardId0/AcqProp", "ClockSelect", out), ERR_NONE);
    EXPECT_EQ(out, "ClkExtIn");
}

// The DMA buffer switch takes only the words its property lists.
TEST_F(AcqTextInterface, DmaBufferSwitchIsCheckedAgainstItsElements)
{
    AcqStoredSettings& a = acq(0);
    // Starting from 0 makes True a change, so the test can expect both the new value and the
    // raised flag.
    a.AcqProp.DMABuffer0Enabled = 0;
    words(group(0, "AcqProp", "DMABuffer0Enabled"), {0, 1});
    EXPECT_EQ(set("BoardId0/AcqProp", "DMABuffer0Enabled", "True"), ERR_NONE);
    EXPECT_EQ(a.AcqProp.DMABuffer0Enabled, 1u);
    EXPECT_EQ(a.AcqSettingsChanged, 1);

    // The flag is cleared so that a refused word which still marked the settings would show. The
    // text 1 is refused as well, although 1 is the value stored for True.
    a.AcqSettingsChanged = 0;
    for (const char* refused : {"Maybe", "1", "Off"}) {
        EXPECT_EQ(SetBoardEnableSyncDma_Str(0, 0, refused), ERR_INVALID_VALUE) << refused;
        EXPECT_EQ(a.AcqProp.DMABuffer0Enabled, 1u);
        EXPECT_EQ(a.AcqSettingsChanged, 0);
    }
    // The switch is already on, so the word succeeds without flagging a change; its lower case
    // does not matter.
    EXPECT_EQ(SetBoardEnableSyncDma_Str(0, 0, "true"), ERR_NONE);
    EXPECT_EQ(a.AcqSettingsChanged, 0);
    EXPECT_EQ(SetBoardEnableSyncDma_Str(129, 0, "True"), ERR_BOARD_NOT_FOUND);

    // A board without the property.
    acq(1).AcqProp.DMABuffer0Enabled = kNotUsedCode;
    for (const char* word : {"True", "PARAM_NOT_USED"})
        EXPECT_EQ(SetBoardEnableSyncDma_Str(1, 0, word), ERR_INTERNAL_ERROR) << word;
    EXPECT_EQ(acq(1).AcqProp.DMABuffer0Enabled, kNotUsedCode);
    EXPECT_EQ(acq(1).AcqSettingsChanged, 0);
}

class AcqPropTablesLog : public log_test::LogFiles {};

// The refusals for a property the board lacks write one error line with the entry text.
TEST_F(AcqPropTablesLog, MissingPropertiesWriteTheirLine)
{
    AcqBoardTree board;
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    EXPECT_EQ(SetBoardEnableSyncDma_Str(0, 2, "True"), ERR_INTERNAL_ERROR);
    const int code = 13;
    EXPECT_EQ(SetAcqSigRouteTrigSource(0, 1, "IntSig", &code), ERR_SIGROUTE_ITEM_NOT_VALID);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // An ASSERT, because the lines are indexed below. The two calls leave two lines each with the
    // refusal first, so the second call's refusal is at index 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Entering SetBoardEnableSyncDma_Str( int nBoardNo = 0, int nTargetNo = 2, const char* sval = "
                        "'True',) : DMABuffer0Enabled not found");
    EXPECT_EQ(lines[2], "Entering SetAcqSigRouteTrigSource( int nBoardNo = 0, int nTargetNo = 1, BOARD_SIG_ROUTE_PROP "
                        "BrdRouteProp = {...},) : Item not found");
}

// The rate rows trace at level 3 under the getters' old names, the item as a channel number.
TEST_F(AcqPropTablesLog, RateRowsTraceAsTheGettersTheyWere)
{
    AcqBoardTree board;
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(uni::log::LogFuncCalls);
    // The entry line quotes this text, which shows that it is written before the getter replaces
    // the string with the rate.
    std::string text = "in";
    EXPECT_EQ(acq_rows::getter(AcqPropTable, "OutputSampleRate")(0, 2, text), ERR_NONE);
    EXPECT_EQ(acq_rows::getter(AcqTimingPropTable, "TimeSource")(0, 2, text), ERR_NONE) << "level 4: no line";
    const std::vector<std::string> lines = log_test::messages(devLog);
    // Both lines belong to the OutputSampleRate getter, its entry and its exit; the TimeSource
    // call succeeds but adds nothing to the log.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Entering GetOutputSampleRate_Str( int nBoardNo = 0, int nChannelNo = 2, std::string sval = "
                        "'in',) : ");
    EXPECT_EQ(lines[1], "... exiting GetOutputSampleRate_Str.");
}

} // namespace acq_prop_tables_test
