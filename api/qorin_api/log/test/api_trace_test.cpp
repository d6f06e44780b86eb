/*
 * Checks the trace frames and command result lines by writing them through the real log and
 * comparing the files read back. Small functions open a trace scope with a fixed trace level, and
 * the tests call them under different log levels to see whether the entry line comes at once, is
 * joined to the first message or stays away. The command result tests add a clock that stands
 * still, so that durations come out as exact numbers. Log level, clock source and the enabled flag
 * are global, so a test sets what it depends on before it logs.
 */
#include "qorin_api/log/api_trace.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace api_trace_test {

using log_test::messages;
using log_test::readLog;
namespace fs = std::filesystem;
namespace ulog = uni::log;

class ApiTrace : public log_test::LogFiles {
protected:
    void SetUp() override { log_test::setUp(cmdLog, 0, devLog, 0); }
};

// An exported function as the API frame traces it.
void exportedCall(int nBoardNo, const std::string& target)
{
    // The format text supplies everything between the parentheses of the entry line, its leading
    // space and trailing comma included, which is why the expected lines read "( int nBoardNo = 1,
    // ...,)".
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, std::string target = '{}',", nBoardNo, target);
    QORIN_LOG_API_CALL();
}

// An internal function that reports its calls.
void internalCall(int value)
{
    QORIN_TRACE_SCOPE(3, " int value = {},", value);
    QORIN_LOG_FUNC_CALL();
}

// Writes no message of its own, so its frame shows up only when the log level makes the entry line
// due at once.
void silentFunction(int value)
{
    QORIN_TRACE_SCOPE(3, " int value = {},", value);
}

void failingFunction(int value)
{
    QORIN_TRACE_SCOPE(4, " int value = {},", value);
    QORIN_LOG_ERROR("failed with {}", value);
}

// The only scope here with trace level 2: its entry line appears under LogKernelCalls but no
// longer under LogFuncCalls, where level 3 scopes still write theirs.
void deviceCall()
{
    QORIN_TRACE_SCOPE(2, "");
}

// Logs before it throws, so the entry text is already written and the exit line is owed while the
// stack unwinds.
void throwingFunction()
{
    QORIN_TRACE_SCOPE(3, "");
    QORIN_LOG_ERROR("about to throw");
    throw std::runtime_error("out");
}

std::vector<std::string> levelsOf(const fs::path& file)
{
    // The records are read back from disk, so they must be flushed there first.
    ulog::flush();
    std::vector<std::string> levels;
    for (const auto& line : readLog(file))
        levels.push_back(line.level);
    return levels;
}

// Every line of a trace frame is a trace record: none is critical.
TEST_F(ApiTrace, EntryLineAtOnceAtLevelThree)
{
    // At this level the entry line is a record of its own, with nothing after the colon, and
    // "Call" follows without a prefix.
    ulog::setLogLevel(ulog::LogFuncCalls);
    exportedCall(1, "BoardId01/AI0");
    internalCall(2);
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{
                                    "Entering exportedCall( int nBoardNo = 1, std::string target = 'BoardId01/AI0',) : ",
                                    "Call",
                                    "... exiting exportedCall.",
                                    "Entering internalCall( int value = 2,) : ",
                                    "Call",
                                    "... exiting internalCall.",
                                }));
    EXPECT_EQ(levelsOf(devLog), (std::vector<std::string>(6, "T")));
    const auto lines = readLog(devLog);
    EXPECT_EQ(lines[0].file, "api_trace_test.cpp");
    EXPECT_EQ(lines[0].line, lines[2].line); // entry and exit carry the scope's location
}

// Here the entry line is not due at once. Its text waits in the scope and goes in front of the
// first message written, and the exit line follows because the entry was shown.
TEST_F(ApiTrace, EntryTextPrefixesTheFirstMessageAtLevelFive)
{
    ulog::setLogLevel(ulog::LogCommand);
    exportedCall(2, "x");
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{
                                    "Entering exportedCall( int nBoardNo = 2, std::string target = 'x',) : Call",
                                    "... exiting exportedCall.",
                                }));
}

// A message below the log level does not bring out the entry text, and a frame whose entry was
// never shown writes no exit line either.
TEST_F(ApiTrace, NothingUnlessTheFunctionWrites)
{
    ulog::setLogLevel(ulog::LogOnError);
    silentFunction(1);
    exportedCall(1, "x"); // its "Call" is below the level
    EXPECT_TRUE(messages(devLog).empty());
    failingFunction(5);
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{
                                    "Entering failingFunction( int value = 5,) : failed with 5",
                                    "... exiting failingFunction.",
                                }));
    // The error alone tells of the failure; its frame's exit line is no second, worse record.
    EXPECT_EQ(levelsOf(devLog), (std::vector<std::string>{"E", "T"}));
}

TEST_F(ApiTrace, EntryLinesByTraceLevel)
{
    const std::pair<int, std::vector<std::string>> cases[] = {
        {ulog::LogKernelCalls, {"Entering deviceCall() : ", "... exiting deviceCall.", "Entering silentFunction( int value = 7,) : ",
                                "... exiting silentFunction."}},
        {ulog::LogFuncCalls, {"Entering silentFunction( int value = 7,) : ", "... exiting silentFunction."}},
        {ulog::LogDeveloperDebug, {}},
        {0, {}},
        {ulog::LogOff, {}},
    };
    for (const auto& [level, expected] : cases) {
        // Every case needs an empty file, because messages() returns all that the log holds. Hence
        // the set-up at the start of the pass, and the shutdown before the file is removed at its
        // end.
        log_test::setUp(cmdLog, 0, devLog, 0);
        ulog::setLogLevel(level);
        deviceCall();
        silentFunction(7);
        EXPECT_EQ(messages(devLog), expected) << "log level " << level;
        ulog::shutdown();
        fs::remove(devLog);
    }
}

TEST_F(ApiTrace, ExitLineWhenAnExceptionLeaves)
{
    ulog::setLogLevel(ulog::LogOnError);
    EXPECT_THROW(throwingFunction(), std::runtime_error);
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{
                                    "Entering throwingFunction() : about to throw",
                                    "... exiting throwingFunction.",
                                }));
}

TEST_F(ApiTrace, TextIsCutToTheBuffer)
{
    // An argument's text is cut with its full length said, the entry text at the buffer's end.
    const std::string longText(3000, 'v');
    // The scope is made directly rather than by the macro, so decorate() can be called by hand and
    // its result compared without going through a file.
    auto scope = ulog::makeTraceScope(4, 0, QORIN_SOURCE_LOCATION, " std::string s = '{}',", longText);
    const std::string decorated = scope.decorate("message");
    EXPECT_EQ(decorated, "Entering TestBody( std::string s = '" + std::string(512, 'v') + "... (3000 bytes)',) : message");
    EXPECT_TRUE(scope.entered());
    // The entry text is given out once; later messages of the same scope pass unchanged.
    EXPECT_EQ(scope.decorate("second"), "second");

    // Each argument is cut to 512 characters plus the 16 of "... (3000 bytes)". The fourth starts
    // after 1680 characters, so the limit of 2047 falls inside its run of 'v' and no room is left
    // for the message.
    auto many = ulog::makeTraceScope(4, 0, QORIN_SOURCE_LOCATION, " std::string a = '{}', std::string b = '{}', "
                                     "std::string c = '{}', std::string d = '{}',", longText, longText, longText,
                                     std::string_view(longText));
    const std::string full = many.decorate("message");
    EXPECT_EQ(full.size(), 2047u);
    EXPECT_EQ(full.back(), 'v');

    // a short entry text leaves room for the message, which is cut in turn
    auto other = ulog::makeTraceScope(4, 0, QORIN_SOURCE_LOCATION, "");
    // "Entering TestBody() : " takes 22 characters, so 2025 of the message's 3000 fit.
    const std::string cut = other.decorate(longText);
    EXPECT_EQ(cut.size(), 2047u);
    EXPECT_EQ(cut.substr(0, 22), "Entering TestBody() : ");
}

// A pointer argument shows the value it points to and its address in hex, and a null pointer shows
// *NA* with address 0x0. Decorating an empty message gives the entry text alone.
TEST_F(ApiTrace, PointerArguments)
{
    const float value = 1.5f;
    const float* none = nullptr;
    auto scope = ulog::makeTraceScope(3, 0, QORIN_SOURCE_LOCATION,
                                      " float* Value = {}, float* Other = {},", ulog::pointee(&value),
                                      ulog::pointee(none));
    char address[32];
    std::snprintf(address, sizeof address, "%lx", reinterpret_cast<unsigned long>(&value));
    EXPECT_EQ(scope.decorate(""), std::string("Entering TestBody( float* Value = 1.5 (0x") + address +
                                      "), float* Other = *NA* (0x0),) : ");
}

// The probe counts how often it is formatted and prints that count, so the number in an entry line
// tells which formatting produced it.
void probedFunction(const log_test::Probe& probe)
{
    QORIN_TRACE_SCOPE(3, " Probe probe = {},", probe);
    QORIN_LOG_DEBUG("debug");
}

TEST_F(ApiTrace, ArgumentsFormattedOnlyWhenNeeded)
{
    int formatted = 0;
    // At these levels neither the entry line nor the debug message is due, so the arguments must
    // cost no formatting at all.
    for (int level : {int(ulog::LogOff), int(ulog::LogOnError), int(ulog::LogCommand), 255}) {
        ulog::setLogLevel(level);
        probedFunction(log_test::Probe{&formatted});
    }
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(messages(devLog).empty());

    ulog::setLogLevel(ulog::LogDeveloperDebug); // the message needs the entry text
    probedFunction(log_test::Probe{&formatted});
    ulog::setLogLevel(ulog::LogFuncCalls); // the entry line is due
    probedFunction(log_test::Probe{&formatted});
    // One formatting for each of the two calls: the text made for the entry is not made again for
    // the message or the exit line.
    EXPECT_EQ(formatted, 2);
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{
                                    "Entering probedFunction( Probe probe = 1,) : debug",
                                    "... exiting probedFunction.",
                                    "Entering probedFunction( Probe probe = 2,) : ",
                                    "debug",
                                    "... exiting probedFunction.",
                                }));
}

TEST(TraceText, AppendsAreCutToTheRoomLeft)
{
    ulog::TraceText text;
    EXPECT_STREQ(text.c_str(), "");
    text.append("abcdef", 3);
    text.appendFormat(" %d|0x%08.8X|%s", -5, 0xbeefu, "x");
    EXPECT_EQ(text.view(), "abc -5|0x0000BEEF|x");
    EXPECT_EQ(text.c_str()[text.size()], '\0');

    // 2040 characters leave room for 7 more, up to the limit of 2047. Further appends then change
    // nothing, and the terminating zero stays at index 2047.
    const std::string filler(2040, 'f');
    text.clear();
    text.append(filler.c_str());
    text.appendFormat("%s", "0123456789"); // 7 fit
    EXPECT_EQ(text.size(), 2047u);
    EXPECT_TRUE(text.view().ends_with("f0123456"));
    text.appendFormat("%d", 1);
    text.append("more");
    EXPECT_EQ(text.size(), 2047u);
    EXPECT_EQ(text.c_str()[2047], '\0');
}

// The mapping does not rise with the index: 2 gives 0 again after 1 gave 1. The indexes -1, 8 and
// 9 give 4, the same as index 6.
TEST_F(ApiTrace, LevelIndexToSinkLevel)
{
    const int expected[] = {0, 1, 0, 2, 2, 3, 4, 5, 4, 4};
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(ulog::LogLevelToSinkLevel(index), expected[index]) << index;
    EXPECT_EQ(ulog::LogLevelToSinkLevel(-1), 4);
}

// A code without a name is shown as eight lower-case hex digits, and 0 counts as such a code.
TEST(CommandIdToName, KnownAndUnknownCodes)
{
    EXPECT_EQ(ulog::commandIdToName(0x0001), "CMD_OPEN_BOARD");
    EXPECT_EQ(ulog::commandIdToName(0x0A01), "CMD_GETDATA_TIME_OUT");
    EXPECT_EQ(ulog::commandIdToName(0x0632), "CMD_BUFFER_1_NUM_SAMPLES_IN_BOARD_MEM");
    EXPECT_EQ(ulog::commandIdToName(0x0363), "CMD_BOARD_NEW_SAMPLE_CALLBACK_CONTEXT");
    EXPECT_EQ(ulog::commandIdToName(0x0024), "UNKNOWN COMMAND (0x00000024)");
    EXPECT_EQ(ulog::commandIdToName(0), "UNKNOWN COMMAND (0x00000000)");
    EXPECT_EQ(ulog::commandIdToName(0xdeadbeef), "UNKNOWN COMMAND (0xdeadbeef)");
}

// The time that fakeClock answers. It moves only when a test sets it, so a duration is exactly
// this value less the start time passed in.
int fakeNow = 0;
int fakeClock()
{
    return fakeNow;
}

// Swaps the steady clock for the fake one during a test and puts the former source back
// afterwards; otherwise a later test in the same process, such as SteadyMs, would read the frozen
// time.
class CommandResult : public ApiTrace {
protected:
    void SetUp() override
    {
        ApiTrace::SetUp();
        previous = uni::setSteadyMsSource(&fakeClock);
        fakeNow = 1042;
    }
    void TearDown() override { uni::setSteadyMsSource(previous); }

    // The file's bytes as they are, for checks on carriage returns and line breaks that a split
    // into records would hide.
    std::string rawCommandLog()
    {
        ulog::flush();
        return qn_testing::TempDir::read(cmdLog);
    }

    uni::SteadyMsSource previous = nullptr;
};

// With the clock at 1042, a start at 1000 gives 42ms. The mark is "-" for zero, "E" for a positive
// and "W" for a negative result. A target brings target, item and value text; without one the
// board number stands there, followed by the command and its value unless the command is 0. Labels
// are right-aligned to 16 characters, and longer ones are not cut.
TEST_F(CommandResult, LineForms)
{
    ulog::setLogLevel(ulog::LogCommand);
    ulog::LogCommandResult(0, 1000, "Get_i32", 3, 0x0A01, 255, nullptr, nullptr, nullptr);
    ulog::LogCommandResult(ERR_INVALID_BOARD_NO, 1040, "Set_str", 0, 0, 0, "BoardId00/AI0", "Range", "10V");
    ulog::LogCommandResult(-100017, 42, "KaLoReadCANNg", 12, 0, 0, nullptr, nullptr, nullptr);
    ulog::LogCommandResult(7, 1042, "A_label_longer_than_16", 1, 0x24, -1, nullptr, nullptr, nullptr);
    EXPECT_EQ(messages(cmdLog), (std::vector<std::string>{
                                    " (d:    42ms), -,          Get_i32, BoardId03, CMD_GETDATA_TIME_OUT, 255 (0x000000ff), ERR_NONE (0)",
                                    " (d:     2ms), E,          Set_str, BoardId00/AI0, Range, 10V, ERR_INVALID_BOARD_NO (0x0300)",
                                    " (d:  1000ms), W,    KaLoReadCANNg, BoardId12, WARNING_FUNCTION_DEPRECATED (-100017)\r",
                                    " (d:     0ms), E, A_label_longer_than_16, BoardId01, UNKNOWN COMMAND (0x00000024), -1 (0xffffffff), ERROR_NOT_KNOWN",
                                }));
    // the board-only form ends in CR LF inside the message
    EXPECT_NE(rawCommandLog().find("WARNING_FUNCTION_DEPRECATED (-100017)\r\n\n"), std::string::npos);
    const auto lines = readLog(cmdLog);
    // The record level is "I" even for errors and warnings; only the mark inside the text tells
    // them apart.
    for (const auto& line : lines) {
        EXPECT_EQ(line.logger, "T");
        EXPECT_EQ(line.level, "I");
    }
    EXPECT_TRUE(messages(devLog).empty());
}

// A target or item of megabytes is cut so that the value text, the result name and code end the
// line, with its full length said; the line stays within its 2047 characters. One whose fields
// fit is whole.
TEST_F(CommandResult, ALongTargetOrItemLeavesTheResultAtTheLinesEnd)
{
    ulog::setLogLevel(ulog::LogCommand);
    // 8 << 20 is 8388608, the length that the cut field must state.
    const std::string huge(8U << 20U, 'i');
    const std::string wide(1500, 't');
    ulog::LogCommandResult(ERR_INVALID_BOARD_NO, 1040, "Get_XMLstr", 0, 0, 0, "BoardId00/Base", huge.c_str(), "v");
    ulog::LogCommandResult(ERR_INVALID_BOARD_NO, 1040, "Get_XMLstr", 0, 0, 0, huge.c_str(), "I", "v");
    ulog::LogCommandResult(ERR_INVALID_BOARD_NO, 1040, "Set_XMLstr", 0, 0, 0, huge.c_str(), huge.c_str(), "v");
    ulog::LogCommandResult(0, 1040, "Set_XMLstr", 0, 0, 0, wide.c_str(), "I", "v");
    const std::vector<std::string> lines = messages(cmdLog);
    ASSERT_EQ(lines.size(), 4u);
    const std::string end = ", v, ERR_INVALID_BOARD_NO (0x0300)";
    const std::string said = "... (8388608 bytes)";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LE(lines[i].size(), 2047u) << i;
        ASSERT_GT(lines[i].size(), end.size());
        EXPECT_EQ(lines[i].substr(lines[i].size() - end.size()), end) << i;
    }
    const std::string itemLead = " (d:     2ms), E,       Get_XMLstr, BoardId00/Base, iiii";
    EXPECT_EQ(lines[0].substr(0, itemLead.size()), itemLead);
    EXPECT_NE(lines[0].find(said + end), std::string::npos);
    // The 3 is the length of ", I": the short item stays whole between the cut target and the
    // line's end.
    EXPECT_EQ(lines[1].substr(lines[1].size() - end.size() - said.size() - 3), said + ", I" + end);
    EXPECT_NE(lines[2].find(said + ", i"), std::string::npos);
    EXPECT_NE(lines[2].find(said + end), std::string::npos);
    // The 1500 characters stay uncut because the whole line fits in 2047; the 512 limit of trace
    // arguments does not apply to a target.
    EXPECT_EQ(lines[3], " (d:     2ms), -,       Set_XMLstr, " + wide + ", I, v, ERR_NONE (0)");
}

// The value text ends at its first line break, but a break at the very start is written as a
// visible \n and the text goes on. At most 512 characters of the value are used: in the last case
// the break counts as one, which leaves 511 of the 'x'. A null value leaves its field empty.
TEST_F(CommandResult, ValueTextUpToItsFirstLineBreak)
{
    ulog::setLogLevel(ulog::LogCommand);
    const std::string six(600, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"abc\ndef", "abc"},
        {"abc\r\ndef", "abc"},
        {"\nabc", "\\nabc"},
        {"plain", "plain"},
        {six, six.substr(0, 512)},
        {"\n" + six, "\\n" + six.substr(0, 511)},
    };
    for (const auto& [value, shown] : cases)
        ulog::LogCommandResult(0, 1042, "Set_str", 0, 0, 0, "Driver/API", "LogLevel", value.c_str());
    ulog::LogCommandResult(0, 1042, "Set_str", 0, 0, 0, "Driver/API", "LogLevel", nullptr);
    const std::string raw = rawCommandLog();
    for (const auto& [value, shown] : cases)
        EXPECT_NE(raw.find(", Driver/API, LogLevel, " + shown + ", ERR_NONE (0)\n"), std::string::npos) << value;
    EXPECT_NE(raw.find(", Driver/API, LogLevel, , ERR_NONE (0)\n"), std::string::npos);
    EXPECT_EQ(raw.find("abc\nd"), std::string::npos);
}

TEST_F(CommandResult, GateByLevelAndResult)
{
    struct Case {
        int level;
        int result;
        bool logged;
    };
    // Levels 2 to 5 and 255 log a successful result too, 6 only non-zero ones and 7 only errors.
    // Nothing is logged at 0 or 256.
    const Case cases[] = {
        {0, 5, false},         {2, 0, true},          {3, 0, true},          {4, 0, true},  {5, 0, true},
        {255, 0, true},        {6, 0, false},         {6, -100017, true},    {6, 3, true},  {7, -100017, false},
        {7, 0, false},         {7, 0x0300, true},     {256, 0x0300, false},
    };
    for (const auto& c : cases) {
        ulog::setLogLevel(c.level);
        EXPECT_EQ(ulog::isCommandResultLogged(c.result), c.logged) << c.level << " " << c.result;
        // The file grows from case to case, so the count is compared with the one taken just
        // before the call.
        const size_t before = messages(cmdLog).size();
        ulog::LogCommandResult(c.result, 1042, "Get_i32", 0, 1, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(messages(cmdLog).size(), before + (c.logged ? 1 : 0)) << c.level << " " << c.result;
    }
    ulog::setLogLevel(ulog::LogCommand);
    // The flag overrules the level: an error that LogCommand would log is dropped. It is set back
    // at once because it is global.
    ulog::loggingEnabled = false;
    ulog::LogCommandResult(0x0300, 1042, "Get_i32", 0, 1, 0, nullptr, nullptr, nullptr);
    ulog::loggingEnabled = true;
    // Eight is the number of cases above marked as logged, so the call made while logging was
    // disabled added no line.
    EXPECT_EQ(messages(cmdLog).size(), 8u);
}

TEST(SteadyMs, FollowsTheSteadyClock)
{
    const int first = uni::steadyMs();
    const int second = uni::steadyMs();
    EXPECT_GE(second - first, 0);
    const auto before = std::chrono::steady_clock::now();
    const int ms = uni::steadyMs();
    const auto expected = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count());
    // The reference was read before ms, so ms may not lie behind it. It may lie up to a second
    // ahead, to allow for a slow test machine.
    EXPECT_LE(expected - ms, 0);
    EXPECT_LE(ms - expected, 1000);
}

} // namespace api_trace_test
