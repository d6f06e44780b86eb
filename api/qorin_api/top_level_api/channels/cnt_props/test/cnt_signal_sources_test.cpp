/*
 * Tests the trigger and re-arm levels of the counter signal sources, which are stored as
 * percentages of a full scale but read and written in physical units. The full scale and the
 * limits are expressions over an analog input's range, and here that range comes from two fake
 * getters backed by global variables. The fixture adds the signal sources to the property document
 * and installs the real rows next to the fake ones, so the tests go through the same path-based
 * text calls as a client. Changing the globals changes the range under a stored level.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_signal_sources.h"

#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include "qorin_api/testing/prop_table_rows.h"

#include "cnt_board_fixture.h"

#include <cmath>
#include <string>

namespace cnt_signal_sources_test {

using cnt_test::kNotUsedFloat;

// The range of the fake AI channel the limits read: "rangemin" and "rangemax" in volts, with
// the asUnit form; NaN answers a text that is no number.
float gRangeMin = -10.0F;
float gRangeMax = 10.0F;

// Answers in one of three ways. NaN gives a text without a number and still succeeds, so the
// caller has to notice it. The bare name gives the value with its unit. Anything else is parsed as
// the name with an asUnit annotation and gives only the converted number.
int32_t rangeLimit(const char* name, float volts, const std::string& request, std::string& out)
{
    const Scalar value {volts, unitCodeFromName("V")};
    if (std::isnan(volts)) {
        out = "none";
        return 0;
    }
    if (request == name) {
        out = formatScalar(value);
        return 0;
    }
    float converted = 0.0F;
    const int32_t refused = parseAsUnitAnnotation(name, request.c_str(), value, &converted);
    // On a refusal the output keeps its content and the parser's code is handed back.
    if (refused == 0)
        out = std::to_string(converted);
    return refused;
}

// Board and channel are ignored, so any analog input reports the same range. The handlers are
// plain function pointers without access to the fixture, which is why the range lives in globals.
int32_t fakeRangeMin(int32_t, int32_t, const std::string& request, std::string& out)
{
    return rangeLimit("rangemin", gRangeMin, request, out);
}

int32_t fakeRangeMax(int32_t, int32_t, const std::string& request, std::string& out)
{
    return rangeLimit("rangemax", gRangeMax, request, out);
}

// The board list is expanded by a function, while the item list is passed on and so needs no
// expander.
constexpr PropHandlerSlot kRangeSlot(PropGetter2 getter)
{
    return {2, kListExpanded, &GetBoardIndexList, kListPassed, nullptr, getter};
}

// The first slot of each row, the setter, is empty, so the range can only be read. The empty last
// entry ends the table, as in the real tables.
constexpr std::array<PropHandlerEntry, 3> kFakeAiTable {{
    {{}, kRangeSlot(&fakeRangeMin), "rangemin", true, false},
    {{}, kRangeSlot(&fakeRangeMax), "rangemax", true, false},
    {},
}};

// Board 0 with the counter signal sources:
//   "Input_AI1": Threshold and ReTrigger over AI1's range (ProgMax 90 % of it), full scale the
//                range;
//   "Flat": a Threshold whose full-scale ends are both 5 V;
//   "Fixed": a Threshold with plain limits, not "Calculated";
//   "NoRearm": a Threshold only;
// and the board-level group "TRIG_IN0" with a Threshold over the range.
class SignalSources : public cnt_test::CntBoard {
protected:
    SignalSources()
    {
        // The globals outlive each test, so a range changed by an earlier one has to be put back
        // here.
        gRangeMin = -10.0F;
        gRangeMax = 10.0F;
        record().m_channel_counts.ai = 2;
        Prop::Board& document = *board();
        ModeMap& sources = document.getSignalSources()->getModes();
        PropertyMap& ai1 = sources["Input_AI1"].getProperties();
        calculated(*ai1["Threshold"], "'RangeMin'", "'RangeMax' * 0.9");
        calculated(*ai1["ReTrigger"], "'RangeMin'", "'RangeMax'");
        PropertyMap& flat = sources["Flat"].getProperties();
        // This call also writes the full-scale expressions, so the two lines that set both ends to
        // 5 have to come after it.
        calculated(*flat["Threshold"], "0", "10");
        *flat["Threshold"]->attributes["FullScaleMin"] = ValueVariant("5");
        *flat["Threshold"]->attributes["FullScaleMax"] = ValueVariant("5");
        // Carries numeric limits but no "Calculated" mark, so a refusal cannot be blamed on the
        // value: 2.5 lies well within 0 to 24.
        Prop::Property& fixed = *sources["Fixed"].getProperties()["Threshold"];
        *fixed.attributes["ProgMin"] = ValueVariant("0");
        *fixed.attributes["ProgMax"] = ValueVariant("24");
        calculated(*sources["NoRearm"].getProperties()["Threshold"], "'RangeMin'", "'RangeMax'");
        calculated(*(*document.getBoardLevel())["TRIG_IN0"].getProperties()["Threshold"], "'RangeMin'",
                   "'RangeMax'");
        // Comes last, because the trigger levels in the record are set up from the nodes added
        // above.
        QorinBoardMgr::instance()->getBoard(0)->updateTriggerLevelDefaults();
    }

    // The quoted names in the expressions are keys of the settings map. Each setting names the
    // channel, the item and the unit to read, here AI1 and one of the two fake rows in volts. An
    // expression naming a key without a setting would have no value to use.
    static void calculated(Prop::Property& level, const char* progMin, const char* progMax)
    {
        *level.attributes["Calculated"] = ValueVariant("1");
        *level.attributes["ProgMin"] = ValueVariant(progMin);
        *level.attributes["ProgMax"] = ValueVariant(progMax);
        *level.attributes["FullScaleMin"] = ValueVariant("'RangeMin'");
        *level.attributes["FullScaleMax"] = ValueVariant("'RangeMax'");
        level.settings["RangeMax"] = SettingInfo {"AI1", "", "rangemax", "V"};
        level.settings["RangeMin"] = SettingInfo {"AI1", "", "rangemin", "V"};
    }

    // The first member is the threshold and the second the re-arm level, both in percent of the
    // full scale. An unknown signal throws here and does not create an entry.
    QorinTriggerLevel& levels(const char* signal) { return record().m_trigger_levels.at(signal); }

    // Checks the result code itself, so a test of a refusal can ignore the returned text. The
    // initial "old" shows up if a successful read writes nothing.
    static std::string read(const char* signal, const char* item, int32_t expected = 0)
    {
        std::string text = "old";
        EXPECT_EQ(InternalGetParamStruct_str(std::string("BoardId0/CounterSignalSources/") + signal, item, text),
                  expected)
            << signal << " " << item;
        return text;
    }
    static int32_t write(const char* signal, const char* item, const char* value)
    {
        return InternalSetParamStruct_str(std::string("BoardId0/CounterSignalSources/") + signal, item, value);
    }

    // As members, both tables are in place before the constructor body runs. The levels depend on
    // the analog rows too, since their limits and full scale are read from there.
    ScopedPropHandlerTable sourceRows {4, CounterSignalSourcePropTable};
    ScopedPropHandlerTable aiRows {2, kFakeAiTable};
};

TEST_F(SignalSources, ResetLevelsInTheFullScaleUnit)
{
    // The reset levels are 87.5 % and 62.5 %. Over -10..10 V the first is -10 + 0.875 * 20 = 7.5 V
    // and the second 2.5 V.
    EXPECT_FLOAT_EQ(levels("Input_AI1").first, 87.5F);
    EXPECT_FLOAT_EQ(levels("Input_AI1").second, 62.5F);
    EXPECT_EQ(read("Input_AI1", "threshold"), "7.5 V");
    EXPECT_EQ(read("Input_AI1", "THRESHOLD"), "7.5 V");
    EXPECT_EQ(read("Input_AI1", "Threshold[asUnit(mV)]"), "7500");
    EXPECT_EQ(read("Input_AI1", "retrigger"), "2.5 V");
    // The rows match by prefix, so these requests reach the getter, which must itself refuse a
    // stray suffix or a unit of another kind.
    read("Input_AI1", "thresholdX", ERR_COMMAND_INVALID);
    read("Input_AI1", "threshold[asUnit(A)]", ERR_COMMAND_INVALID);
    EXPECT_EQ(read("TRIG_IN0", "threshold"), "7.5 V") << "a board-level group";
    EXPECT_EQ(read("NoRearm", "retrigger"), "PARAM_NOT_USED");

    // No cache: the full scale follows the range at every read.
    gRangeMin = -5.0F;
    // The stored percentage stays the same, but the volts change: -5 + 0.875 * 10 = 3.75.
    gRangeMax = 5.0F;
    EXPECT_EQ(read("Input_AI1", "threshold"), "3.75 V");
}

TEST_F(SignalSources, SetInPhysicalUnits)
{
    // A value is converted to volts, held within the limits and stored as a percentage: 2.5 V
    // gives (2.5 + 10) / 20 = 62.5 %. ProgMax is 0.9 * 10 = 9 V, so 12 V is stored as 19 / 20 = 95
    // %. With equal full-scale ends there is no width to divide by, and 0 is stored. The refused
    // rows keep the reset value 87.5.
    const struct {
        const char* what;
        const char* signal;
        const char* value;
        int32_t result;
        float percent;
    } cases[] = {
        {"volts", "Input_AI1", "2.5 V", 0, 62.5F},
        {"millivolts", "Input_AI1", "-5000 mV", 0, 25.0F},
        {"above ProgMax", "Input_AI1", "12 V", WARNING_CNT_THRESHOLD_ADJUSTED, 95.0F},
        {"below ProgMin", "Input_AI1", "-11 V", WARNING_CNT_THRESHOLD_ADJUSTED, 0.0F},
        {"no unit", "Input_AI1", "2.5", ERROR_CNT_THRESHOLD_NOT_VALID, 87.5F},
        {"another kind", "Input_AI1", "2.5 A", ERROR_CNT_THRESHOLD_NOT_VALID, 87.5F},
        {"no number", "Input_AI1", "V", ERROR_CNT_THRESHOLD_NOT_VALID, 87.5F},
        {"equal full-scale ends", "Flat", "2.5 V", 0, 0.0F},
        {"not calculated", "Fixed", "2.5 V", ERROR_CNT_THRESHOLD_NOT_VALID, 87.5F},
    };
    for (const auto& c : cases) {
        // Starts every row from the reset levels, otherwise a refused row would show the value of
        // the row before it.
        QorinBoardMgr::instance()->getBoard(0)->updateTriggerLevelDefaults();
        EXPECT_EQ(write(c.signal, "threshold", c.value), c.result) << c.what;
        EXPECT_FLOAT_EQ(levels(c.signal).first, c.percent) << c.what;
    }
    QorinBoardMgr::instance()->getBoard(0)->updateTriggerLevelDefaults();
    EXPECT_EQ(write("Input_AI1", "threshold", "12 V"), WARNING_CNT_THRESHOLD_ADJUSTED);
    EXPECT_EQ(read("Input_AI1", "threshold"), "9 V") << "stored at ProgMax";
    EXPECT_EQ(write("Input_AI1", "retrigger", "1 V"), 0);
    // 1 V lies 11 V above the lower end of a 20 V range, which is 55 %.
    EXPECT_FLOAT_EQ(levels("Input_AI1").second, 55.0F);
}

// Each level's row expands a group of boards and hands the signal's path on as written.
TEST(SignalSourceRows, BoardsExpandedItemPassed)
{
    ASSERT_EQ(CounterSignalSourcePropTable.back().name, nullptr);
    // Writing the bound as row + 1 leaves out the nameless last entry, which has no handlers to
    // check.
    for (size_t row = 0; row + 1 < CounterSignalSourcePropTable.size(); ++row) {
        const PropHandlerEntry& entry = CounterSignalSourcePropTable[row];
        EXPECT_TRUE(entry.prefix) << entry.name;
        for (const PropHandlerSlot& slot : {entry.setter, entry.getter}) {
            EXPECT_EQ(slot.handlerForm, kFormParts) << entry.name;
            EXPECT_EQ(slot.boardListForm, kListExpanded) << entry.name;
            EXPECT_EQ(slot.boardListExpander, &GetBoardIndexList) << entry.name;
            EXPECT_EQ(slot.itemListForm, kListPassed) << entry.name;
        }
    }
}

TEST_F(SignalSources, RefusalsStoreNothing)
{
    // This signal has no re-arm node, so the level holds the marker, and a write answers with a
    // warning and keeps it.
    EXPECT_EQ(write("NoRearm", "retrigger", "1 V"), WARNING_CNT_RETRIGGER_NOT_USED);
    EXPECT_EQ(levels("NoRearm").second, kNotUsedFloat);
    EXPECT_EQ(write("Nowhere", "threshold", "1 V"), ERR_TARGET_UNKNOWN);
    read("Nowhere", "threshold", ERR_TARGET_UNKNOWN);
    EXPECT_EQ(write("input_ai1", "threshold", "1 V"), ERR_TARGET_UNKNOWN) << "names are case-sensitive";
    // The every-board keyword names no record of its own.
    const TargetPart every {0, TARGET_BOARD_ALL, "BoardIdAll", "boardidall"};
    const TargetPart item {4, -1, "CounterSignalSources/Input_AI1", "CounterSignalSources*"};
    const PropHandlerEntry& threshold = qn_testing::rowServing(CounterSignalSourcePropTable, "threshold");
    // The handlers are called directly with hand-made target parts, so that the every-board number
    // reaches them without being expanded into single boards first.
    EXPECT_EQ(std::get<PropSetter4>(threshold.setter.handler)(every, item, "threshold", "1 V"), ERR_INVALID_BOARD_NO);
    std::string text = "old";
    EXPECT_EQ(std::get<PropGetter4>(threshold.getter.handler)(every, item, "threshold", text), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(text, "old");
    // The path stops before the signal name, so there is no target to write to.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CounterSignalSources", "threshold", "1 V"), ERR_TARGET_UNKNOWN);

    // A limit that cannot be evaluated lets nothing through.
    gRangeMax = std::nanf("");
    // The fake getter now answers "none", and ProgMax has no value. The write is refused even
    // though 1 V would fit the usual range, and both levels stay as they were.
    EXPECT_EQ(write("Input_AI1", "threshold", "1 V"), ERROR_CNT_THRESHOLD_NOT_VALID);
    EXPECT_EQ(write("Input_AI1", "retrigger", "1 V"), ERROR_CNT_RETRIGGER_NOT_VALID);
    EXPECT_FLOAT_EQ(levels("Input_AI1").first, 87.5F);
    EXPECT_FLOAT_EQ(levels("Input_AI1").second, 62.5F);

    TargetPart board {0, 0, "BoardId", "boardid"};
    SignalSourceTarget parsed;
    // Without a slash and a name there is no signal to parse.
    EXPECT_FALSE(ParseSignalSourceTarget(board, TargetPart {4, -1, "CounterSignalSources", ""}, &parsed));
    // A trailing number arrives split from the name, as "DI" and index 3, and has to be joined
    // again to match the document's key. An index of -1 means that there was none.
    ASSERT_TRUE(ParseSignalSourceTarget(board, TargetPart {4, 3, "CounterSignalSources/DI", ""}, &parsed));
    EXPECT_EQ(parsed.signal, "DI3");
}

} // namespace cnt_signal_sources_test
