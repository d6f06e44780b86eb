/*
 * Compares the entry and exit lines that AI channel functions log with the exact text expected of
 * them. The first two tests build trace scopes directly through the list functions of ai_trace and
 * read their headers with decorate, so they involve no board. The fixture tests instead call
 * property rows, or one getter, and read back what reached devLog, where the log level decides
 * whether the header gets a line of its own. The level must be set before the call whose lines are
 * compared.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_getters.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "ai_getter_test_support.h"
#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ai_trace_test {

namespace ulog = uni::log;

// Gives the address as this runtime prints %p. The expected strings put their own "0x" before it,
// so the form that %p takes, for null as well, need not be known here.
std::string pointerText(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The function name is the one part of the location that shows up in the headers, so file and line
// can stay fixed.
ulog::SourceLocation named(const char* function)
{
    return {"ChannelPropAi.cpp", 1, function};
}

// Whole strings are compared, so the space after the bracket, the comma after the last argument
// and the plain "(void)" of a list without arguments all count.
TEST(AiTraceLists, EntryHeaderOfEveryList)
{
    // These must hold their values before the table is built, because decorate runs in its
    // initialisers: raw is printed as 812 and low as -3, each followed by its address.
    int raw = 812;
    int low = -3;
    const char* item = "hpfilter_val";
    const char* value = "5 V";
    const std::string sval = "in";
    const std::string rawAt = pointerText(&raw);
    const std::string lowAt = pointerText(&low);
    // Taken from the very pointer passed to listD below; an equal literal written a second time
    // could have another address.
    const std::string itemAt = pointerText(item);
    const std::string valueAt = pointerText(value);
    const std::string null = pointerText(nullptr);
    // A null pointer prints *NA* in place of the value but still shows an address, and the
    // property structure appears as {...}. The text given to decorate follows the closing " : ",
    // as "m" does in the listB row.
    const struct {
        std::string decorated;
        std::string expected;
    } cases[] = {
        {ai_trace::listA(3, named("SetChannelPropAiUsed"), 0, 3).decorate(""),
         "Entering SetChannelPropAiUsed( int nBoardNo = 0, int nChannelNo = 3, BOARD_AI_CHANNEL_PROP AiChnProp = "
         "{...},) : "},
        {ai_trace::listB(4, named("GetChannelPropAiMode_Str"), 1, 2, sval).decorate("m"),
         "Entering GetChannelPropAiMode_Str( int nBoardNo = 1, int nChannelNo = 2, std::string sval = 'in',) : m"},
        {ai_trace::listC(4, named("CalculateRangeForHW"), 1, 2).decorate(""),
         "Entering CalculateRangeForHW( int nBoardNo = 1, int nChannelNo = 2,) : "},
        {ai_trace::listD(4, named("GetChannelPropAiHPFilterVal_Str"), 1, 2, item, sval).decorate(""),
         "Entering GetChannelPropAiHPFilterVal_Str( int nBoardNo = 1, int nChannelNo = 2, char* pcItem = "
         "'hpfilter_val' (0x" + itemAt + "), std::string sval = 'in',) : "},
        {ai_trace::listD(4, named("GetChannelPropAiFIRType_Str"), 1, 2, nullptr, sval).decorate(""),
         "Entering GetChannelPropAiFIRType_Str( int nBoardNo = 1, int nChannelNo = 2, "
         "char* pcItem = *NA* (0x" + null + "), std::string sval = 'in',) : "},
        {ai_trace::listE(4, named("SetChannelPropAoAmplitude_Str"), 0, 1, value).decorate(""),
         "Entering SetChannelPropAoAmplitude_Str( int nBoardNo = 0, int nChannelNo = 1, "
         "const char* String = '5 V' (0x" + valueAt + "),) : "},
        {ai_trace::listF(4, named("ReadLimitMonitorADC"), 0, 1, 2, &raw).decorate(""),
         "Entering ReadLimitMonitorADC( int nBoardNo = 0, int nChannelNo = 1, int ePolarity = 2, "
         "int* RawADC = 812 (0x" + rawAt + "),) : "},
        {ai_trace::listF(4, named("ReadLimitMonitorADC"), 0, 1, 1, nullptr).decorate(""),
         "Entering ReadLimitMonitorADC( int nBoardNo = 0, int nChannelNo = 1, int ePolarity = 1, "
         "int* RawADC = *NA* (0x" + null + "),) : "},
        {ai_trace::listG(4, named("ReadLimitMonitorLimit"), 0, 1, 1, &low, nullptr).decorate(""),
         "Entering ReadLimitMonitorLimit( int nBoardNo = 0, int nChannelNo = 1, int ePolarity = 1, "
         "int* LimLow = -3 (0x" + lowAt + "), int* LimHigh = *NA* (0x" + null + "),) : "},
        {ai_trace::listH(3, named("IsChannelAIFeatureSupported"), 0, 1, nullptr).decorate(""),
         "Entering IsChannelAIFeatureSupported( int nBoardNo = 0, int nChannelNo = 1, "
         "const char* szFeature = *NA* (0x" + null + "),) : "},
        {ai_trace::listJ(3, named("SetSensorOffsetTest_Str"), 100010, 100000).decorate(""),
         "Entering SetSensorOffsetTest_Str( int BoardNo = 100010, int ChannelNo = 100000,) : "},
        {ai_trace::listK(3, named("GetChannelAIModeCheck_Str"), 0, 4, sval).decorate(""),
         "Entering GetChannelAIModeCheck_Str( int nTarget = 0, int nSubTarget = 4, std::string sval = 'in',) : "},
        {ai_trace::listL(4, named("GetChannelAIOffsetCompensation_Str"), 0, 4, nullptr, sval).decorate(""),
         "Entering GetChannelAIOffsetCompensation_Str( int Target.nNo = 0, int SubTarget.nNo = 4, const char* pcItem = "
         "*NA* (0x" + null + "), std::string sval = 'in',) : "},
        {ai_trace::listV(4, named("SetReferencedNodesToSameOrDefault")).decorate(""),
         "Entering SetReferencedNodesToSameOrDefault(void) : "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decorated, c.expected);
}

// The scope keeps the pointer, not a copy of the number: raw is 1 when the scope is made and 4095
// when decorate is called, and the header shows 4095. What a trace says of an output argument
// therefore depends on when its header is built.
TEST(AiTraceLists, PointeeReadWhenTheHeaderIsBuilt)
{
    int raw = 1;
    auto scope = ai_trace::listF(4, named("ReadLimitMonitorADC"), 0, 0, 1, &raw);
    raw = 4095; // the function wrote through the pointer before its first message
    EXPECT_NE(scope.decorate("").find(" int* RawADC = 4095 (0x"), std::string::npos);
}

using AiTrace = ai_test::GetterTest;

// The "Used" setter of a board without a property document logs "Mode not found": a level-3
// scope with one error message.
TEST_F(AiTrace, EntryLinesByLogLevel)
{
    // The manager is created, but board 0 gets no property document, and that is what leads to
    // "Mode not found" and ERR_INTERNAL_ERROR below.
    QorinBoardMgr::CreateInstance();
    const std::string header = "Entering SetChannelPropAiUsed( int nBoardNo = 0, int nChannelNo = 3, "
                               "BOARD_AI_CHANNEL_PROP AiChnProp = {...},) : ";
    // At levels 2 and 3 the header does not wait for a message, so the scope yields three lines.
    const std::vector<std::string> atOnce {header, "Mode not found", "... exiting SetChannelPropAiUsed."};
    // Here the header is held back and joined to the first message, which leaves two lines.
    const std::vector<std::string> lazy {header + "Mode not found", "... exiting SetChannelPropAiUsed."};
    // Level 0 behaves like 4 to 7 and not like 2 and 3, so the choice is no simple threshold.
    // Level 255 silences the scope, and its row expects an empty list.
    const struct {
        int level;
        std::vector<std::string> lines;
    } cases[] = {
        {2, atOnce}, {3, atOnce}, {0, lazy}, {4, lazy}, {5, lazy}, {6, lazy}, {7, lazy}, {255, {}},
    };
    for (const auto& c : cases) {
        // The log is restarted in each round, since lines left from the previous level would
        // otherwise be compared too.
        startLog();
        ulog::setLogLevel(c.level);
        std::string sval = "in";
        EXPECT_EQ(ai_rows::setter("Used")(0, 3, "False"), ERR_INTERNAL_ERROR);
        // Getters of level 4 that log nothing write nothing at any level.
        EXPECT_EQ(ai_rows::getter("Used")(0, 3, sval), 0);
        EXPECT_EQ(ai_rows::namedGetter("firfilter_window")(0, 3, "firfilter_window", sval), 0);
        // Channel 40 is refused, yet even this error return adds no line to the expected list.
        EXPECT_EQ(ai_rows::namedGetter("rangemin")(0, 40, "x", sval), ERR_AI_CHANNEL_NOT_VALID);
        // One comparison covers all four calls, so a line from any of the three getters would make
        // it fail.
        EXPECT_EQ(log_test::messages(devLog), c.lines) << "log level " << c.level;
    }
    QorinBoardMgr::DestroyInstance();
}

// The offset tests' rows keep the entry lines of level 3 the handlers they replaced wrote.
TEST_F(AiTrace, OffsetTestRowsKeepTheirEntryNames)
{
    // Stays empty, and so the getter's entry line shows sval = ''.
    std::string sval;
    const struct {
        // Held as a function so that the call runs after the log and level are set, not while the
        // table is being built.
        std::function<int32_t()> call;
        int32_t result;
        std::string entry;
        std::string name;
    } cases[] = {
        {[] { return ai_rows::setter("sensoroffset")(1, 2, "5"); }, ERR_INVALID_VALUE,
         "Entering SetSensorOffsetTest_Str( int BoardNo = 1, int ChannelNo = 2,) : ", "SetSensorOffsetTest_Str"},
        {[&] { return ai_rows::getter("amplifieroffset")(1, 2, sval); }, ERR_INTERNAL_ERROR,
         "Entering GetAmplifierOffsetTest_Str( int nTarget = 1, int nSubTarget = 2, std::string sval = '',) : ",
         "GetAmplifierOffsetTest_Str"},
    };
    for (const auto& c : cases) {
        startLog();
        ulog::setLogLevel(3);
        EXPECT_EQ(c.call(), c.result) << c.name;
        // Both calls fail without a message of their own, so at level 3 just the entry and exit
        // lines remain. The names in them differ from the property names that find the rows.
        EXPECT_EQ(log_test::messages(devLog), (std::vector<std::string> {c.entry, "... exiting " + c.name + "."}));
    }
}

TEST_F(AiTrace, LongTextIsCutAndTheExitLineStillFollows)
{
    ulog::setLogLevel(ulog::LogDeveloperDebug);
    channel(0, 1).rangeunit = ai_test::kVolt;
    // Well over the limit: the header shows the first 512 characters and then "... (3000 bytes)",
    // the full length of the incoming text.
    std::string sval(3000, 's');
    ASSERT_EQ(GetChannelPropAiRange_Str(0, 1, sval), 0);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // Stops the test on any other count, because the indexing below needs three lines.
    ASSERT_EQ(lines.size(), 3u);
    // The text is cut with its length said; the entry text and the message follow it.
    EXPECT_TRUE(lines[0].starts_with("Entering GetChannelPropAiRange_Str( int nBoardNo = 0, int nChannelNo = 1, "
                                     "std::string sval = '" + std::string(512, 's') + "... (3000 bytes)',) : "));
    // Only the start is fixed; the text after vuLow is left open.
    EXPECT_TRUE(lines[1].starts_with(" VALUEUNIT vuLow = "));
    EXPECT_EQ(lines[2], "... exiting GetChannelPropAiRange_Str.");
}

} // namespace ai_trace_test
