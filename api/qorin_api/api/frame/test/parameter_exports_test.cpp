/*
 * Drives the exported integer, text and XML parameter functions against a fake core, checking the
 * answer, the call that reaches the core, and the lines in the developer and command logs. The
 * fixture opens fresh logs and installs a clock that moves only when a test advances it, so
 * durations are exact. Tests set the core's result, value or text first; its during hook runs
 * inside an internal call, where a test can move time or do work as the core would. Further tests
 * cover buffer sizes, reuse of text memory, and which commands wait for the API mutex.
 */
#include "qorin_api/api/frame/api_mutex.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/testing/fake_param_core.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/client_xpath.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace parameter_exports_test {

using log_test::messages;
using Call = qn_testing::FakeParamCore::Call;
namespace ulog = uni::log;

// Not reset between tests, so tests may rely only on differences, not on the absolute time. It is
// atomic because an export on a second thread may read the clock too.
std::atomic<int> fakeNow{1000};
int fakeClock()
{
    return fakeNow.load();
}

// Gives the digits without the 0x prefix, which the expected texts supply themselves.
std::string hex(const void* p)
{
    return fmt::format("{:x}", reinterpret_cast<std::uintptr_t>(p));
}

class ParameterExports : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp(cmdLog, 0, devLog, 0);
        // Keeps the process-wide clock source so that TearDown can restore it.
        previousClock_ = uni::setSteadyMsSource(&fakeClock);
    }
    void TearDown() override { uni::setSteadyMsSource(previousClock_); }

    std::vector<std::string> dev() { return messages(devLog); }
    std::vector<std::string> cmd() { return messages(cmdLog); }
    std::vector<std::string> devLevels()
    {
        // Lines may still be queued; without the flush the file could be read before they arrive.
        ulog::flush();
        std::vector<std::string> levels;
        for (const auto& line : log_test::readLog(devLog))
            levels.push_back(line.level);
        return levels;
    }

    qn_testing::FakeParamCore core;

private:
    uni::SteadyMsSource previousClock_ = nullptr;
};

// The trailing separator matters: at one level the entry text is a line of its own, at another the
// word Call is appended to it on the same line.
const std::string kSetEntry = "Entering KaLoSetParam_i32( int nBoardNo = 0, CMD_START_ACQUISITION,  int nVal = 1,) : ";
const std::string kSetResult =
    " (d:     0ms), -,          Set_i32, BoardId00, CMD_START_ACQUISITION, 1 (0x00000001), ERR_NONE (0)";

TEST_F(ParameterExports, TraceAndResultLinesByLogLevel)
{
    struct Case {
        int level;
        std::vector<std::string> dev;
        std::vector<std::string> levels;
        bool resultLine;
    };
    // Trace lines and the result line are switched separately: LogNotice writes no trace but still
    // a result line, while the warning and error levels stay silent on success.
    const Case cases[] = {
        {ulog::LogFuncCalls, {kSetEntry, "Call", "... exiting KaLoSetParam_i32."}, {"T", "T", "T"}, true},
        {ulog::LogDeveloperDebug, {kSetEntry + "Call", "... exiting KaLoSetParam_i32."}, {"T", "T"}, true},
        {ulog::LogOnWarning, {}, {}, false}, // success: no result line from level 6 on
        {ulog::LogOnError, {}, {}, false},
        {ulog::LogNotice, {}, {}, true},
        {ulog::LogOff, {}, {}, false},
    };
    for (const Case& c : cases) {
        // Each level gets its own empty logs; otherwise the lines of earlier levels would count in
        // the comparison.
        log_test::setUp(cmdLog, 0, devLog, 0);
        ulog::setLogLevel(c.level);
        EXPECT_EQ(KaLoSetParam_i32(0, 4, 1), ERR_NONE);
        EXPECT_EQ(dev(), c.dev) << "level " << c.level;
        EXPECT_EQ(devLevels(), c.levels) << "level " << c.level;
        EXPECT_EQ(cmd(), c.resultLine ? std::vector<std::string>{kSetResult} : std::vector<std::string>{})
            << "level " << c.level;
        // The logs are shut down before their files are removed, so the next pass starts from new
        // ones.
        ulog::shutdown();
        std::filesystem::remove(devLog);
        std::filesystem::remove(cmdLog);
    }
    // The level affects only logging: the core is reached once per case, even with logging off.
    EXPECT_EQ(core.calls().size(), std::size(cases));
    // The last number is the lock flag: command 4 runs under the API mutex, so it is true.
    EXPECT_EQ(core.calls()[0], (Call{"InternalSetParam_i32", {0, 4, 1, true}, {}}));
}

std::atomic<int> clockReads{0};
int countingClock()
{
    ++clockReads;
    return fakeNow.load();
}

// The start time is read only at levels that write result lines; where they write only
// failures, a failure still shows its duration from the start.
TEST_F(ParameterExports, ClockIsReadOnlyForLevelsThatWriteResultLines)
{
    uni::setSteadyMsSource(&countingClock);
    // Each internal call takes 3 ms of fake time, which is the duration the failure lines must
    // show.
    core.during = [] { fakeNow += 3; };
    struct Case {
        int level;
        int result;
        int reads;
    };
    // Reads are counted per call. At LogOnError a success costs only the start read; a failure
    // adds a second read for the duration. LogCommand writes a line either way and so needs both.
    const Case cases[] = {
        {ulog::LogOff, ERR_BOARD_NOT_FOUND, 0},
        {0, ERR_BOARD_NOT_FOUND, 0},
        {ulog::LogOnError, ERR_NONE, 1},
        {ulog::LogOnError, ERR_BOARD_NOT_FOUND, 2},
        {ulog::LogCommand, ERR_NONE, 2},
    };
    for (const Case& c : cases) {
        ulog::setLogLevel(c.level);
        core.result = c.result;
        clockReads = 0;
        int value = 0;
        EXPECT_EQ(KaLoGetParam_i32(1, 4, &value), c.result);
        char text[16] = "";
        EXPECT_EQ(KaLoGetParamStruct_str("BoardId01/AI0", "Unit", text, sizeof text), c.result);
        // Two getters run in each case, hence the factor: a failure at LogOnError expects 2 * 2 =
        // 4 reads.
        EXPECT_EQ(clockReads.load(), 2 * c.reads) << "level " << c.level << ", result " << c.result;
    }
    const auto lines = cmd();
    // Two lines from the failing LogOnError case and two from LogCommand; the first two are the
    // failures checked below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 50), " (d:     3ms), E,          Get_i32, BoardId01, CMD");
    EXPECT_EQ(lines[1].substr(0, 36), " (d:     3ms), E,          Get_str, ");
    uni::setSteadyMsSource(&fakeClock);
}

TEST_F(ParameterExports, ResultLineForms)
{
    ulog::setLogLevel(ulog::LogCommand);
    core.result = ERR_BOARD_NOT_FOUND;
    core.value = -2;
    int value = 9;
    EXPECT_EQ(KaLoGetParam_i32(3, 4, &value), ERR_BOARD_NOT_FOUND);
    // The value is handed out even though the call failed, and the line prints it both signed and
    // as 32-bit hex: -2 is 0xfffffffe.
    EXPECT_EQ(value, -2);
    // The sign picks the letter in the line: this negative code is logged as W, the positive ones
    // as E.
    core.result = -100017;
    // Only the part before the line break may appear in the result line, which keeps the log to
    // one line per call.
    core.text = "first line\nsecond";
    char buffer[32] = "";
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId00/AI0", "Unit", buffer, sizeof buffer), -100017);
    EXPECT_EQ(KaLoSetParamStruct_str(nullptr, const_cast<char*>("Item"), const_cast<char*>("v")),
              ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(cmd(), (std::vector<std::string>{
                         " (d:     0ms), E,          Get_i32, BoardId03, CMD_START_ACQUISITION, -2 (0xfffffffe), "
                         "ERR_BOARD_NOT_FOUND (0x0100)",
                         " (d:     0ms), W,          Get_str, BoardId00/AI0, Unit, first line, "
                         "WARNING_FUNCTION_DEPRECATED (-100017)",
                         " (d:     0ms), E,          Set_str, BoardId00, ERR_INTERNAL_EXCEPTION (100019)\r",
                     }));
    // A null text reaches no internal function.
    EXPECT_EQ(core.calls().size(), 2u);

    // No value text to set is refused as every setter refuses an empty one.
    for (const auto setter : {&KaLoSetParamStruct_str, &KaLoSetParamXML_str})
        EXPECT_EQ(setter(const_cast<char*>("BoardId0/Base"), const_cast<char*>("FWUpdate"), nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(core.calls().size(), 2u);
}

TEST_F(ParameterExports, ExceptionAnswersInternalExceptionWithTheDurationUpToTheCatch)
{
    ulog::setLogLevel(ulog::LogCommand);
    core.throwing = true;
    // The hook advances the clock although the call then throws, so the 25 ms show that the
    // duration is taken when the exception is caught.
    core.during = [] { fakeNow += 25; };
    int value = 7;
    EXPECT_EQ(KaLoGetParam_i32(1, 51, &value), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(KaLoGetParamStruct_strLEN("T", "I", &value), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(KaLoGetParamXML_strLEN("T", "I", &value), ERR_INTERNAL_EXCEPTION);
    const auto lines = cmd();
    // Three getters failed but only two lines are expected.
    ASSERT_EQ(lines.size(), 2u); // the structure length getter writes none
    EXPECT_EQ(lines[0].substr(0, 50), " (d:    25ms), E,          Get_i32, BoardId01, CMD");
    // The caller's 7 is still there: the throwing call wrote nothing to it, and the line shows it
    // as it stands.
    EXPECT_NE(lines[0].find(", 7 (0x00000007), ERR_INTERNAL_EXCEPTION (100019)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], " (d:    25ms), E,       Get_XMLstr, T, I, , ERR_INTERNAL_EXCEPTION (100019)");
    // The mutex was released on the way out.
    EXPECT_EQ(KaLoSetParamStruct_str(const_cast<char*>("T"), const_cast<char*>("I"), const_cast<char*>("V")),
              ERR_INTERNAL_EXCEPTION);
}

TEST_F(ParameterExports, IntegerValuesAndNullPointers)
{
    ulog::setLogLevel(ulog::LogCommand);
    // Both halves are non-zero so that a cut to 32 bits would show: the low half is 0x12345678,
    // which is 305419896.
    const int64_t big = (int64_t{5} << 32) | 0x12345678;
    EXPECT_EQ(KaLoSetParam_i64(0, 1000, big), ERR_NONE);
    EXPECT_EQ(core.calls().back(), (Call{"InternalSetParam_i64", {0, 1000, big, true}, {}}));
    // The core received all 64 bits, but the line prints the low 32 only.
    EXPECT_NE(cmd().back().find(", 305419896 (0x12345678), "), std::string::npos) << cmd().back();

    core.value = big;
    int64_t wide = 0;
    EXPECT_EQ(KaLoGetParam_i64(0, 1000, &wide), ERR_NONE);
    EXPECT_EQ(wide, big);

    // The count is taken here to prove that a null result pointer is refused before the core is
    // called.
    const size_t before = core.calls().size();
    EXPECT_EQ(KaLoGetParam_i32(0, 4, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(KaLoGetParam_i64(0, 4, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(core.calls().size(), before);
}

// One text call is one request: the XPath texts it has evaluated (the chain selectors of every
// channel a group names) share one limit, though each opens its request, so a text far past the
// limit (some 10^12 steps) leaves none for the texts after it. The next call has its own.
TEST_F(ParameterExports, TheXPathTextsOfOneCallShareItsLimit)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("R");
    for (int i = 0; i < 1'000; ++i)
        root.append_child("p");
    std::vector<std::string> texts;
    std::vector<int32_t> results;
    // The hook runs while the export is still on the stack, so every request opened in this loop
    // falls within one exported call. The hook reads texts afresh each time, which lets the test
    // swap them between calls.
    core.during = [&] {
        for (const std::string& text : texts) {
            ClientXPathRequest request;
            XPathEvaluated evaluated;
            results.push_back(evaluateClientXPath(text, root, XPathWanted::anyValue, request.limit(), evaluated));
        }
    };
    // The document has 1,001 elements, R and its 1,000 children, and the first text walks them all
    // at four nested levels: 1,001 to the fourth power is about 10^12. The two short texts would
    // pass alone; they fail here only because the first has used up the limit.
    texts = {"count(//*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0])", "count(p)", "count(p)"};
    EXPECT_EQ(KaLoSetParamStruct_str(const_cast<char*>("BoardId0/AIall"), const_cast<char*>("tedsinitex"),
                                     const_cast<char*>("x")),
              ERR_NONE);
    EXPECT_EQ(results, (std::vector<int32_t> {ERR_PARAM_INVALID, ERR_PARAM_INVALID, ERR_PARAM_INVALID}));
    texts = {"count(p)", "count(p)"};
    // The results pile up across calls, so the failures of the first call are dropped before the
    // second.
    results.clear();
    char buffer[8] = {};
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId0/AI0", "tedsreadex", buffer, sizeof buffer), ERR_NONE);
    EXPECT_EQ(results, (std::vector<int32_t> {ERR_NONE, ERR_NONE}));
}

TEST_F(ParameterExports, TextGetterBufferRules)
{
    core.text = "abcd";
    char buffer[8];
    // Exactly num - 1 characters fit; num characters do not and leave the buffer alone.
    std::strcpy(buffer, "in");
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", buffer, 5), ERR_NONE);
    EXPECT_STREQ(buffer, "abcd");
    // The buffer's old content is passed in to the internal getter, which is why the tests fill it
    // before each call.
    EXPECT_EQ(core.seenText, "in");
    std::strcpy(buffer, "keep");
    // Four characters and the closing zero need five bytes, so 4 is one short.
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", buffer, 4), ERROR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(core.seenText, "kee"); // the incoming text stops at num - 1 bytes

    // num 0 always answers 230001, whatever the internal result; a failing getter's empty
    // text is still written.
    core.result = 0x0100;
    // The size check wins over the core's 0x0100, and with a size of 0 a null buffer is no
    // separate error.
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", nullptr, 0), ERROR_BUFFER_TOO_SMALL);
    core.text.clear();
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", buffer, 8), 0x0100);
    EXPECT_STREQ(buffer, "");

    // The XML getter clears its incoming text before it answers: where an entry line shows it, it
    // gets the buffer up to its first zero byte, at most num - 1 bytes, no stale byte behind them,
    // as that line shows it; elsewhere the buffer is not read.
    std::memcpy(buffer, "a\0b", 4);
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), buffer, 4), 0x0100);
    EXPECT_EQ(core.seenText, "");
    // From here entry lines are written, so the same call now passes the buffer's text on.
    ulog::setLogLevel(ulog::LogFuncCalls);
    std::memcpy(buffer, "a\0b", 4);
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), buffer, 4), 0x0100);
    // Reading stops at the zero byte; the b behind it is not seen.
    EXPECT_EQ(core.seenText, "a");
    std::memcpy(buffer, "abcdefg", 8);
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), buffer, 4), 0x0100);
    EXPECT_EQ(core.seenText, "abc");
    // A long one is read no further than a trace text holds.
    std::string room(1 << 20, 'x');
    // The size 2001 leaves 2000 bytes of text, and since that many were examined, the cut text can
    // name the exact length.
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), room.data(), 2001), 0x0100);
    EXPECT_LE(core.seenText.size(), uni::kLoggedTextBytes);
    EXPECT_TRUE(core.seenText.ends_with("xxxxx... (2000 bytes)")) << core.seenText;
    room[0] = 'x'; // the failing getter's empty answer is gone again
    // With a size of 1 << 20 the end of the text lies beyond what is examined, so the suffix gives
    // only a lower bound.
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), room.data(), 1 << 20), 0x0100);
    EXPECT_LE(core.seenText.size(), uni::kLoggedTextBytes);
    EXPECT_TRUE(core.seenText.ends_with("xxxxx... (more than 2048 bytes)")) << core.seenText;
    ulog::setLogLevel(0);

    const size_t before = core.calls().size();
    // A null buffer with a non-zero size is an invalid parameter, whereas size 0 above answered
    // that the buffer is too small.
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", nullptr, 5), ERR_PARAM_INVALID);
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), nullptr, 5), ERR_PARAM_INVALID);
    EXPECT_EQ(KaLoGetParamStruct_str(nullptr, "I", buffer, 8), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(core.calls().size(), before);

    // The Ex getter writes nothing without a buffer and answers the internal result.
    core.result = -5;
    core.text = "long result";
    EXPECT_EQ(KaLoGetParamStructEx_str("T", "C", "A", nullptr, 0), -5);
    // Once there is a buffer, one too small for the text overrides the core's -5.
    EXPECT_EQ(KaLoGetParamStructEx_str("T", "C", "A", buffer, 4), ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(core.calls().back(), (Call{"InternalGetParamStructEx_str", {}, {"T", "C", "A"}}));
}

// A long answer's room is offered to the next call of every buffer getter, so that asking for
// it again writes memory already written; a room past the longest kept is given back.
TEST_F(ParameterExports, ALongAnswersRoomServesTheNextCall)
{
    constexpr size_t kKept = size_t {16} << 20;
    std::vector<char> buffer(1 << 20);
    // The getters below capture the buffer and this size by reference, so changing both later
    // reaches them without rebuilding the list.
    uint32_t size = static_cast<uint32_t>(buffer.size());
    char target[] = "T";
    char item[] = "I";
    const std::vector<std::pair<const char*, std::function<int()>>> getters = {
        {"struct", [&] { return KaLoGetParamStruct_str(target, item, buffer.data(), size); }},
        {"extended", [&] { return KaLoGetParamStructEx_str(target, item, "A", buffer.data(), size); }},
        {"XML", [&] { return KaLoGetParamXML_str(target, item, buffer.data(), size); }},
    };
    // Each getter is followed by each getter, itself included, nine pairs in all, to show that the
    // room is shared between them and not kept per function.
    for (const auto& [longOne, askLong] : getters) {
        for (const auto& [next, askNext] : getters) {
            SCOPED_TRACE(std::string(longOne) + " then " + next);
            core.text.assign(300'000, 'x');
            ASSERT_EQ(askLong(), ERR_NONE);
            core.text = "short";
            // Empties the incoming text; otherwise the long answer still in the buffer would be
            // passed in by the next getter.
            buffer[0] = 0;
            ASSERT_EQ(askNext(), ERR_NONE);
            // Room is what the core finds available when called: at least the 300,000 characters
            // of the previous answer, though the new one has five.
            EXPECT_GE(core.seenRoom, 300'000u);
            EXPECT_STREQ(buffer.data(), "short");
        }
    }
    // One byte past the kept maximum plus the closing zero, so the over-long answer itself still
    // succeeds.
    buffer.resize(kKept + 2);
    size = static_cast<uint32_t>(buffer.size());
    core.text.assign(kKept + 1, 'x');
    ASSERT_EQ(getters[0].second(), ERR_NONE);
    buffer[0] = 0;
    // The second call shows the effect of the first: the oversized room must not be offered again.
    ASSERT_EQ(getters[0].second(), ERR_NONE);
    EXPECT_LT(core.seenRoom, kKept);
}

TEST_F(ParameterExports, LengthGetterMatchesTheBufferRule)
{
    core.text = "12345";
    // The fake does not derive the length from the text, so the two are set to agree by hand.
    core.length = 5;
    int length = -1;
    EXPECT_EQ(KaLoGetParamStruct_strLEN("T", "I", &length), ERR_NONE);
    EXPECT_EQ(length, 5);
    char buffer[6];
    // The length leaves out the closing zero: 5 is too small for "12345" and 6 is enough.
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", buffer, static_cast<uint32_t>(length)), ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", buffer, static_cast<uint32_t>(length) + 1), ERR_NONE);
    EXPECT_STREQ(buffer, "12345");
    EXPECT_EQ(KaLoGetParamXML_strLEN("T", "I", nullptr), ERR_PARAM_INVALID);
}

TEST_F(ParameterExports, EntryTextsInTheExportedFormats)
{
    ulog::setLogLevel(ulog::LogFuncCalls);
    int value = 3;
    char buffer[4] = "";
    int64_t wide = 0;
    EXPECT_EQ(KaLoGetParam_i32(1, 50, &value), ERR_NONE);
    // 0x10032 is 0x10000 + 50. The lock decision looks at the low 16 bits, but the name is looked
    // up by the whole number, so it is not shown as CMD_ACQ_STATE.
    EXPECT_EQ(KaLoGetParam_i64(2, 0x10032, &wide), ERR_NONE);
    // The entry line is written before the null item is rejected, so it appears with *NA* in the
    // item's place.
    EXPECT_EQ(KaLoSetParamXML_str(const_cast<char*>("T"), nullptr, const_cast<char*>("<a/>")),
              ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(KaLoGetParamStruct_str("T", "I", buffer, 4), ERR_NONE);
    EXPECT_EQ(KaLoGetParamStructEx_str("T", "C", nullptr, nullptr, 0), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(KaLoGetParamStruct_strLEN("T", "I", nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(KaLoGetParamXML_str(const_cast<char*>("T"), const_cast<char*>("I"), buffer, 4), ERR_NONE);
    EXPECT_EQ(KaLoGetParamXML_strLEN("T", "I", &value), ERR_NONE);

    // Only entry lines are compared; the Call and exit lines at this level are filtered out.
    std::vector<std::string> entries;
    for (const std::string& line : dev())
        if (line.rfind("Entering ", 0) == 0)
            entries.push_back(line);
    const std::string t = hex("T");
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "Entering KaLoGetParam_i32( int nBoardNo = 1, CMD_ACQ_STATE,  int* pVal = 3 (0x" +
                               hex(&value) + "),) : ",
                           "Entering KaLoGetParam_i64( int nBoardNo = 2, UNKNOWN COMMAND (0x00010032), ) : ",
                           "Entering KaLoSetParamXML_str( char* Target = 'T' (0x" + hex("T") +
                               "), char* Item = *NA* (0x0), char* Var = '<a/>' (0x" + hex("<a/>") + "),) : ",
                           "Entering KaLoGetParamStruct_str( const char* Target = 'T' (0x" + t +
                               "), const char* Item = 'I' (0x" + hex("I") + "), char* Var = 0x" + hex(buffer) +
                               ",, size_t num = 4,) : ",
                           "Entering KaLoGetParamStructEx_str( const char* target = 'T' (0x" + t +
                               "), const char* command = 'C' (0x" + hex("C") +
                               "), const char* arg = *NA* (0x0), char* val = 0x0,, size_t val_size = 0,) : ",
                           "Entering KaLoGetParamStruct_strLEN( const char* Target = 'T' (0x" + t +
                               "), const char* Item = 'I' (0x" + hex("I") + "), int* Len = *NA* (0x0),) : ",
                           "Entering KaLoGetParamXML_str( char* Target = 'T' (0x" + t + "), char* Item = 'I' (0x" +
                               hex("I") + "), char* Var = 0x" + hex(buffer) + ",, uint32 num = 4,) : ",
                           "Entering KaLoGetParamXML_strLEN( const char* Target = 'T' (0x" + t +
                               "), const char* Item = 'I' (0x" + hex("I") + "), int* Len = 0x" + hex(&value) +
                               ",,) : ",
                       }));
}

TEST_F(ParameterExports, LongEntryTextIsCut)
{
    ulog::setLogLevel(ulog::LogFuncCalls);
    const std::string target(3000, 't');
    EXPECT_EQ(KaLoSetParamStruct_str(const_cast<char*>(target.c_str()), const_cast<char*>("I"),
                                     const_cast<char*>("V")),
              ERR_NONE);
    const auto lines = dev();
    ASSERT_FALSE(lines.empty());
    // The first 512 characters are kept and the full length follows, so a reader can tell that the
    // text was cut.
    const std::string shown = "Entering KaLoSetParamStruct_str( char* Target = '" + target.substr(0, 512) +
                              "... (3000 bytes)' (0x" + hex(target.c_str()) + "), char* Item = 'I' (0x";
    EXPECT_EQ(lines[0].substr(0, shown.size()), shown);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), ") : ");
    // The cut applies to the log alone; the core still gets all 3000 characters.
    EXPECT_EQ(core.calls().back().texts[0], target);
}

TEST_F(ParameterExports, RetiredExportsAnswerDeprecatedAndLogNothing)
{
    // One level that writes traces and one that writes result lines, so silence at both covers
    // both logs.
    for (int level : {int(ulog::LogKernelCalls), int(ulog::LogCommand)}) {
        ulog::setLogLevel(level);
        EXPECT_EQ(KaLoGetChannelPropCAN(), ERR_FUNCTION_DEPRECATED);
        EXPECT_EQ(KaLoSetChannelPropCAN(), ERR_FUNCTION_DEPRECATED);
        EXPECT_EQ(KaLoGetChannelPropDmaUart(), ERR_FUNCTION_DEPRECATED);
        EXPECT_EQ(KaLoSetChannelPropDmaUart(), ERR_FUNCTION_DEPRECATED);
        EXPECT_EQ(KaLoSetSigRouteProp(-1, 99, tagBOARD_SIG_ROUTE_PROP{}), ERR_FUNCTION_DEPRECATED);
        EXPECT_EQ(KaLoSetIntSigProp(0, 0, tagBOARD_INT_SIG_PROP{}), ERR_FUNCTION_DEPRECATED);
    }
    EXPECT_TRUE(dev().empty());
    EXPECT_TRUE(cmd().empty());
    EXPECT_TRUE(core.calls().empty());
}

TEST_F(ParameterExports, UnlockedCommandsDoNotWaitForTheApiMutex)
{
    qorin::apiMutex().lock();
    int value = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, 50, &value), ERR_NONE); // would hang if it waited
    EXPECT_EQ(KaLoSetParam_i32(0, 1120, 0), ERR_NONE);
    // The last number is false here: the core is told that the call runs without the API mutex.
    EXPECT_EQ(core.calls().back(), (Call{"InternalSetParam_i32", {0, 1120, 0, false}, {}}));

    std::atomic<bool> done{false};
    std::thread locked([&] {
        int v = 0;
        KaLoGetParam_i32(0, 51, &v);
        done = true;
    });
    // Gives the second thread time to reach the mutex. If it is slow the check still passes, so
    // the pause cannot cause a false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()); // command 51 waits for the holder
    // The unlock must come before the join, or both threads would wait for each other.
    qorin::apiMutex().unlock();
    locked.join();
    EXPECT_TRUE(done.load());
}

TEST_F(ParameterExports, FreeSamplesWithoutBoardManagerIsAnException)
{
    // Deciding whether command 39 needs the mutex means looking up the board, and this fixture
    // creates no board manager. The lookup throws and the export answers before any internal call;
    // 65575 is 65536 + 39 and behaves the same.
    EXPECT_EQ(KaLoSetParam_i32(0, 39, 1), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(KaLoSetParam_i32(0, 65575, 1), ERR_INTERNAL_EXCEPTION);
    EXPECT_TRUE(core.calls().empty());
}

} // namespace parameter_exports_test
