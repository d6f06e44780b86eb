/*
 * Pins down what the logging macros and the three loggers put into the command and developer log
 * files. The tests share a fixture that supplies the two paths; they call setUp, write records and
 * compare the parsed lines. Level, append mode and log type are process-wide settings, and the
 * tests choose type and append mode before the setUp that should use them. Reading goes through
 * the parsing helpers, except where the moment of flushing matters: there the newlines on disk are
 * counted directly.
 */
#include "qorin_api/log/logging_to_uni.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/log/log_settings.h"
#include "uni/channel_logger.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace logging_to_uni_test {

using log_test::messages;
using log_test::readLog;
namespace fs = std::filesystem;
namespace ulog = uni::log;

using log_test::Probe;

using LoggingToUni = log_test::LogFiles;

// One statement of each level, tagged with its level.
void writeEveryLevel()
{
    // The statements run in ascending order of level, so raising the log level cuts entries off
    // the front of the expected list and leaves the rest in order.
    QORIN_LOG_KERNEL("2");
    QORIN_LOG(3, ulog::RecordLevel::critical, "3");
    QORIN_LOG_DEBUG("4");
    QORIN_LOG(5, ulog::RecordLevel::trace, "5");
    QORIN_LOG_WARNING("6");
    QORIN_LOG_ERROR("7");
    QORIN_LOG_NOTICE("255");
}

TEST_F(LoggingToUni, LevelGateDecidesPerStatement)
{
    // A statement is written when its level is not below the log level: at 5, the statements 2, 3
    // and 4 are dropped and 5 to 255 remain. 256 lies above the highest statement, so nothing is
    // written.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"2", "3", "4", "5", "6", "7", "255"}},
        {2, {"2", "3", "4", "5", "6", "7", "255"}},
        {3, {"3", "4", "5", "6", "7", "255"}},
        {4, {"4", "5", "6", "7", "255"}},
        {5, {"5", "6", "7", "255"}},
        {6, {"6", "7", "255"}},
        {7, {"7", "255"}},
        {255, {"255"}},
        {256, {}},
    };
    for (const auto& [level, expected] : cases) {
        log_test::setUp(cmdLog, 0, devLog, 0);
        ulog::setLogLevel(level);
        writeEveryLevel();
        EXPECT_EQ(messages(devLog), expected) << "log level " << level;
        ulog::shutdown();
        // setUp appends here, so without the removal the lines of the previous level would be
        // counted again. The file goes only after shutdown has closed it.
        fs::remove(devLog);
    }
}

TEST_F(LoggingToUni, ClosedGateBuildsNoText)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    int formatted = 0;
    // The two gates are tried one at a time: first the level shuts out a debug statement, then
    // loggingEnabled shuts out an error although level 0 would let it pass. The probe counts how
    // often it is formatted, so a count of 0 proves that the arguments were not turned into text.
    ulog::setLogLevel(ulog::LogOnError);
    QORIN_LOG_DEBUG("{}", Probe{&formatted});
    ulog::setLogLevel(0);
    ulog::loggingEnabled = false;
    QORIN_LOG_ERROR("{}", Probe{&formatted});
    EXPECT_EQ(formatted, 0);
    ulog::loggingEnabled = true;
    QORIN_LOG_ERROR("{}", Probe{&formatted});
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(messages(devLog), std::vector<std::string>{"1"});
}

TEST_F(LoggingToUni, LineLayout)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    // The records' clock: time() reads a coarser one, which lags it for a moment after each
    // second begins.
    const auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const std::time_t before = now();
    // This is the line of the writeEveryLevel call, so the two calls after it stand at firstLine +
    // 1 and firstLine + 2. Inserting a line anywhere among these statements breaks the line checks
    // below.
    const int firstLine = __LINE__ + 1;
    writeEveryLevel();
    QORIN_LOG_API_CALL();
    QORIN_LOG_FUNC_CALL();
    ulog::flush();
    const std::time_t after = now();

    const auto lines = readLog(devLog);
    ASSERT_EQ(lines.size(), 9u);
    // The letter follows the record level, not the numeric gate: the statements 2, 3 and 255 are
    // all critical, and the two call macros write trace records.
    const std::string letters[] = {"C", "C", "D", "T", "W", "E", "C", "T", "T"};
    const std::string texts[] = {"2", "3", "4", "5", "6", "7", "255", "Call", "Call"};
    // The layout carries the kernel's thread id, which differs from the value of
    // std::this_thread::get_id.
    const std::string thread = std::to_string(::syscall(SYS_gettid));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].logger, "D");
        EXPECT_EQ(lines[i].level, letters[i]) << i;
        EXPECT_EQ(lines[i].message, texts[i]);
        EXPECT_EQ(lines[i].file, "logging_to_uni_test.cpp");
        EXPECT_EQ(lines[i].thread, thread);
    }
    // the statements of writeEveryLevel lie before this test; the two calls right here
    EXPECT_EQ(lines[7].line, std::to_string(firstLine + 1));
    EXPECT_EQ(lines[8].line, std::to_string(firstLine + 2));

    // local time, to the microsecond
    std::tm local{};
    // The first 19 characters are the date and time down to the second; the microseconds after
    // them are cut off because strptime has no field for them here.
    const std::string stamp = lines[0].stamp;
    ASSERT_NE(strptime(stamp.substr(0, 19).c_str(), "%Y-%m-%d %H:%M:%S", &local), nullptr);
    // -1 lets mktime work out whether daylight saving time applies. The 0 left by the initialiser
    // would claim standard time and shift the result by an hour in summer.
    local.tm_isdst = -1;
    const std::time_t written = std::mktime(&local);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
}

// Whatever a message holds, each logger writes it as one line: the command log "T", the
// developer log "D" and both through "A"; a CR LF ends a command-log message as it stands.
TEST_F(LoggingToUni, EveryRecordIsOneLine)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    ulog::setLogLevel(ulog::LogKernelCalls);
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string; built from a plain char pointer, the text
    // would end before it and the escaping of NUL and backslash would go untested.
    const std::string forged = "x\n2026-12-31 23:59:59.000000 4242 E [E] [forged.cpp:1] FORGED LINE\0\\"s;
    const std::string shown = "x\\n2026-12-31 23:59:59.000000 4242 E [E] [forged.cpp:1] FORGED LINE\\0\\\\";
    QORIN_LOG_ERROR("{}", forged);
    ulog::traceLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, forged + "\r\n");
    ulog::aliasLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, forged + "\r\n");
    ulog::flush();
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{shown, shown + "\\r\\n"}));
    // In the trace record the final LF ends the line and the CR stays on the message, while the
    // same ending sent through the alias logger appears as the four visible characters of its
    // escapes.
    EXPECT_EQ(messages(cmdLog), (std::vector<std::string>{shown + "\r", shown + "\\r\\n"}));
    // Every line of both files is a record of the layout: readLog fails the test on any other.
}

TEST_F(LoggingToUni, AliasWritesBothFilesAndEmptyPathLosesOnlyItsFile)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    ulog::aliasLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, "to both");
    ulog::traceLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, "command only");
    QORIN_LOG_ERROR("developer only");
    ulog::flush();
    const auto cmd = readLog(cmdLog);
    const auto dev = readLog(devLog);
    ASSERT_EQ(cmd.size(), 2u);
    ASSERT_EQ(dev.size(), 2u);
    EXPECT_EQ(cmd[0].logger, "A");
    EXPECT_EQ(cmd[0].message, "to both");
    EXPECT_EQ(dev[0].logger, "A");
    EXPECT_EQ(dev[0].message, "to both");
    EXPECT_EQ(cmd[1].logger, "T");
    EXPECT_EQ(dev[1].logger, "D");

    const fs::path otherCmd = env.dir / "cmd2.log";
    // Setting up again replaces both files. The empty developer path leaves that logger without a
    // target, so the old developer log must keep just its two earlier lines.
    log_test::setUp(otherCmd, 0, "", 0);
    EXPECT_TRUE(ulog::devLogger()->isBound()); // bound, but without a file
    QORIN_LOG_ERROR("vanishes");
    ulog::aliasLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, "still written");
    EXPECT_EQ(messages(otherCmd), std::vector<std::string>{"still written"});
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{"to both", "developer only"}));
}

TEST_F(LoggingToUni, FileThatCannotBeOpenedIsReportedAndCostsOnlyItself)
{
    // A regular file used as a directory makes the open fail whatever the user's rights, so the
    // test also holds when run as root.
    const fs::path blocker = env.dir.write("blocker", "a file, not a directory");
    ::testing::internal::CaptureStderr();
    log_test::setUp(blocker / "cmd.log", 0, devLog, 0);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(stderrText.rfind("spdlog err: ", 0), 0u) << stderrText;
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1);

    QORIN_LOG_ERROR("developer log works");
    EXPECT_EQ(messages(devLog), std::vector<std::string>{"developer log works"});
}

TEST_F(LoggingToUni, LinkPlantedAtALogPathIsReportedAndNotFollowed)
{
    const fs::path target = env.dir.write("target", "private\n");
    fs::permissions(target, static_cast<fs::perms>(0600), fs::perm_options::replace);
    fs::create_symlink(target, cmdLog);
    // Both modes are tried because overwriting would empty the link's target and appending would
    // add to it. The second pass also empties the developer log, which is why one line is expected
    // both times.
    for (const bool append : {true, false}) {
        ulog::setLogAppend(append);
        ::testing::internal::CaptureStderr();
        log_test::setUp(cmdLog, 0, devLog, 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "spdlog err: Failed opening file " + cmdLog.string() +
                      " for writing: Too many levels of symbolic links\n");
        ulog::aliasLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, "through A");
        EXPECT_EQ(messages(devLog), std::vector<std::string>{"through A"}) << append;
    }
    // Content, permissions and the link itself must be as they were, so the failed opening may not
    // truncate, change the mode or replace the link.
    EXPECT_EQ(env.dir.read(target), "private\n");
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0600));
    EXPECT_TRUE(fs::is_symlink(cmdLog));
}

TEST_F(LoggingToUni, OverwriteEmptiesTheFilesItOpens)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    QORIN_LOG_ERROR("first");
    log_test::setUp(cmdLog, 0, devLog, 0); // Append: kept
    QORIN_LOG_ERROR("second");
    EXPECT_EQ(messages(devLog), (std::vector<std::string>{"first", "second"}));

    ulog::setLogAppend(false);
    log_test::setUp(cmdLog, 0, devLog, 0);
    QORIN_LOG_ERROR("third");
    EXPECT_EQ(messages(devLog), std::vector<std::string>{"third"});
}

TEST_F(LoggingToUni, RotationLimitStartsTheFileAgain)
{
    log_test::setUp(cmdLog, 0, devLog, 600);
    // A line takes some 78 bytes with a four-digit thread id, so about seven fit into 600 and ten
    // force a fresh start. The oldest record is then gone and the newest is still there.
    for (int i = 0; i < 10; ++i)
        QORIN_LOG_ERROR("record {:02}", i);
    ulog::flush();
    EXPECT_LE(fs::file_size(devLog), 600u);
    const auto written = messages(devLog);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.front(), "record 00");
    EXPECT_EQ(written.back(), "record 09");
    EXPECT_FALSE(fs::exists(devLog.string() + ".1")); // no backup files
}

// Reads the file without flushing: what is there has been flushed by the logger itself.
size_t linesOnDisk(const fs::path& file)
{
    std::ifstream in(file);
    // Counting newlines leaves out a line that is only partly written. A file that cannot be
    // opened counts as 0, so polling may begin before it exists.
    return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

// True once the file holds that many lines; polled, for at most three seconds.
bool reachesLinesOnDisk(const fs::path& file, size_t lines)
{
    // The steady clock keeps the time limit right even if the system time is changed during the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (linesOnDisk(file) < lines) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// What a process that is killed leaves: every warning, and all but the last second.
TEST_F(LoggingToUni, WarningsAreOnDiskAtOnceAndTheRestWithinASecond)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    QORIN_LOG_WARNING("warned");
    EXPECT_EQ(linesOnDisk(devLog), 1u) << "a warning waits for no flush";
    QORIN_LOG_ERROR("failed");
    EXPECT_EQ(linesOnDisk(devLog), 2u);
    QORIN_LOG_DEBUG("noted");
    EXPECT_TRUE(reachesLinesOnDisk(devLog, 3u)) << "a debug record is written within a second";

    // The background writer writes every record as it comes, and flushes as the others do.
    ulog::setLogType(ulog::FailSafe);
    log_test::setUp(cmdLog, 0, devLog, 0);
    QORIN_LOG_WARNING("warned in the background");
    QORIN_LOG_DEBUG("noted in the background");
    // The file is appended to, so the three earlier lines and the two new ones make five. Even the
    // warning is polled for, since another thread writes it.
    EXPECT_TRUE(reachesLinesOnDisk(devLog, 5u));
    EXPECT_EQ(messages(devLog).back(), "noted in the background");
}

TEST_F(LoggingToUni, CrashSafeFlushesEveryRecordAndNormalKeepsIt)
{
    ulog::setLogType(ulog::CrashSafe);
    log_test::setUp(cmdLog, 0, devLog, 0);
    QORIN_LOG_DEBUG("flushed");
    EXPECT_EQ(linesOnDisk(devLog), 1u);

    ulog::setLogType(ulog::Normal);
    log_test::setUp(cmdLog, 0, devLog, 0);
    // A debug record would otherwise wait for the periodic flush. Finding it as the second line at
    // once shows that going back to Normal keeps the flush per record.
    QORIN_LOG_DEBUG("still flushed");
    EXPECT_EQ(linesOnDisk(devLog), 2u);
}

TEST_F(LoggingToUni, HandlesBindByNameOnly)
{
    static ulog::LoggerHandle uniThread("UNI_THREAD");
    log_test::setUp(cmdLog, 0, devLog, 0);
    EXPECT_TRUE(ulog::traceLogger()->isBound());
    EXPECT_TRUE(ulog::devLogger()->isBound());
    EXPECT_TRUE(ulog::aliasLogger()->isBound());
    EXPECT_FALSE(uniThread.isBound());
    ulog::LoggerHandle lateDeveloperHandle("D"); // registered while set up: bound at once
    EXPECT_TRUE(lateDeveloperHandle.isBound());

    // channel records of the support library go to the handle of their channel's name
    uni::log::ChannelLogger threads("UNI_THREAD");
    uni::log::ChannelLogger developer("D");
    // No logger named UNI_THREAD is set up, so its handle stays unbound and the record is lost
    // without reaching either file, whereas the channel D ends up in the developer log.
    threads.log(uni::log::UniLogSeverityLevel::ERROR, "dropped");
    developer.log(uni::log::UniLogSeverityLevel::ERROR, "routed {}", 1);
    EXPECT_EQ(messages(devLog), std::vector<std::string>{"routed 1"});

    ulog::shutdown();
    EXPECT_FALSE(ulog::devLogger()->isBound());
    EXPECT_FALSE(lateDeveloperHandle.isBound());
    EXPECT_FALSE(ulog::isInitialized());
    QORIN_LOG_ERROR("after shut-down");
    EXPECT_EQ(messages(devLog), std::vector<std::string>{"routed 1"});
}

} // namespace logging_to_uni_test
