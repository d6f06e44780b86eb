/*
 * Checks the log settings: which values are accepted, how file names are resolved, and what a
 * change does to loggers already running. logPreamble sets up the loggers and writes a header of
 * nine messages to both the command and the developer log, which is why the counts below start at
 * 9. After that, a setter that really changes the limit, file or append mode re-creates the
 * loggers, while a new level takes effect without it. shutdownLogging ends the set-up until the
 * next logPreamble.
 */
#include "qorin_api/log/log_settings.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/version_info/build_info.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cerrno> // program_invocation_short_name
#include <ctime>

namespace log_settings_test {

using log_test::LogEnvironment;
using log_test::messages;
using log_test::readLog;
namespace fs = std::filesystem;
namespace ulog = uni::log;

class LogSettings : public ::testing::Test {
protected:
    LogEnvironment env;
};

TEST_F(LogSettings, LevelAndTypeValues)
{
    // Pairs of given and stored value. Here 1, 8, 254 and -3 are not accepted and become 256,
    // while 0, 2, 5, 7, 255 and 256 are kept.
    const std::pair<int, int> levels[] = {{0, 0},     {1, 256}, {2, 2},     {5, 5},   {7, 7},
                                          {8, 256},   {254, 256}, {255, 255}, {256, 256}, {-3, 256}};
    for (const auto& [given, stored] : levels) {
        ulog::setLogLevel(given);
        EXPECT_EQ(ulog::logLevel(), stored) << given;
        // The atomic is also read directly, so it must hold the corrected value, not the given
        // one.
        EXPECT_EQ(ulog::apiLogLevel.load(), stored);
    }
    // Types outside 0 to 2 fall back to 0.
    const std::pair<int, int> types[] = {{0, 0}, {1, 1}, {2, 2}, {5, 0}, {-1, 0}};
    for (const auto& [given, stored] : types) {
        ulog::setLogType(given);
        EXPECT_EQ(ulog::logType(), stored) << given;
    }
}

TEST_F(LogSettings, OnlyRealChangesRecreateTheLoggers)
{
    ulog::logPreamble();
    // Comparing pointers tells whether the logger was re-created. Holding this one keeps it alive,
    // so a new logger cannot turn up at the same address.
    const auto loggers = spdlog::get("T");
    ASSERT_TRUE(loggers);
    ulog::setLogType(5); // stored as Normal, which it is
    // A limit of 0 and append mode are what the set-up left in force, so neither call changes
    // anything.
    ulog::setCmdLogLimit(0);
    ulog::setLogAppend(true);
    EXPECT_EQ(spdlog::get("T"), loggers);

    ulog::setLogLevel(ulog::LogOnError); // read by the next statement, nothing re-created
    EXPECT_EQ(spdlog::get("T"), loggers);

    ulog::setCmdLogLimit(100000);
    EXPECT_NE(spdlog::get("T"), loggers);
    EXPECT_EQ(ulog::cmdLogLimit(), 100000u);
    EXPECT_TRUE(ulog::loggingEnabled.load());
}

TEST_F(LogSettings, NewLimitInOverwriteModeEmptiesBothFiles)
{
    ulog::logPreamble();
    const fs::path cmd = ulog::cmdLogFilePath();
    const fs::path dev = ulog::devLogFilePath();
    EXPECT_EQ(messages(cmd).size(), 9u);
    // In overwrite mode each re-creation opens the files anew and empties them, so any real change
    // of a setting costs the records written so far, in both logs.
    ulog::setLogAppend(false); // re-created: both files start empty
    EXPECT_TRUE(messages(cmd).empty());
    EXPECT_TRUE(messages(dev).empty());
    QORIN_LOG_ERROR("kept until the next change");
    EXPECT_EQ(messages(dev).size(), 1u);
    ulog::setDevLogLimit(ulog::devLogLimit()); // no change
    EXPECT_EQ(messages(dev).size(), 1u);
    // The developer limit is a real change this time, so the record is lost.
    ulog::setDevLogLimit(50000);
    EXPECT_TRUE(messages(dev).empty());
}

// Before and after a call that builds an automatic name, so that a minute's turn is allowed for.
struct Minute {
    static std::string now()
    {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d_%H%M", &local);
        return text;
    }
};

TEST_F(LogSettings, GenerateFilename)
{
    const fs::path logDir = env.logDirectory();
    const fs::path absolute = env.dir / "abs";
    const std::string program = program_invocation_short_name;
    struct Case {
        std::string setting;
        fs::path directory; // expected parent, created
        std::string name;   // empty: automatic
    };
    // A trailing slash or "." names a directory and asks for an automatic name; otherwise the last
    // part is the file name, even without an extension, as in d3/x. Relative settings go below the
    // log directory, absolute ones stay as they are.
    const Case cases[] = {
        {"", logDir, ""},
        {"f.log", logDir, "f.log"},
        {"sub/f.log", logDir / "sub", "f.log"},
        {"reldir/", logDir / "reldir", ""},
        {".", logDir, ""},
        {(absolute / "d1").string() + "/", absolute / "d1", ""},
        {(absolute / "d2" / "f.log").string(), absolute / "d2", "f.log"},
        {(absolute / "d3" / "x").string(), absolute / "d3", "x"},
    };
    for (const Case& c : cases) {
        const std::string before = Minute::now();
        const std::string path = ulog::generateFilename(c.setting, "ApiDev");
        const std::string after = Minute::now();
        EXPECT_TRUE(fs::is_directory(c.directory)) << c.setting;
        if (!c.name.empty()) {
            EXPECT_EQ(path, (c.directory / c.name).string()) << c.setting;
            continue;
        }
        // An automatic name looks like ApiDev(program)_20300102_0405.LOG, in local time.
        const std::string prefix = (c.directory / ("ApiDev(" + program + ")_")).string();
        // If the minute turns during the call, the name may carry either one.
        EXPECT_TRUE(path == prefix + before + ".LOG" || path == prefix + after + ".LOG") << c.setting << " -> " << path;
    }
    EXPECT_FALSE(fs::exists(absolute / "d3" / "x")); // a file name, not a directory

    // An empty prefix gives an empty path, even though the setting names a file.
    EXPECT_EQ(ulog::generateFilename("f.log", ""), "");
}

TEST_F(LogSettings, LogDirectoryFallsBackToTheTemporaryDirectory)
{
    // With these unset and no /var/opt/Zorvatek below the root folder, no candidate for the log
    // directory is left.
    for (const char* name : {"ZORVATEK_QORIN_LOG_DIR", "ZORVATEK_HOME", "HOME"})
        env.unset(name);
    EXPECT_EQ(ulog::generateFilename("f.log", "Api"), (env.dir / "tmp" / "f.log").string());
}

TEST_F(LogSettings, FileSettersResolveAndKeepTheOldPathOnFailure)
{
    ulog::setDevLogFile("dev.log");
    EXPECT_EQ(ulog::devLogFilePath(), (env.logDirectory() / "dev.log").string());
    ulog::setCmdLogFile("cmds/");
    EXPECT_EQ(fs::path(ulog::cmdLogFilePath()).parent_path(), env.logDirectory() / "cmds");
    // Compared as a prefix, since the rest of the name depends on the minute.
    EXPECT_EQ(fs::path(ulog::cmdLogFilePath()).filename().string().rfind("Api(" + std::string(program_invocation_short_name) + ")_", 0), 0u);

    const fs::path blocker = env.dir.write("blocker", "a file");
    // No directory can be made below a regular file, so resolving throws. The stored path may
    // change only after that has succeeded, which the next check confirms.
    EXPECT_THROW(ulog::setDevLogFile((blocker / "sub" / "dev.log").string()), fs::filesystem_error);
    EXPECT_EQ(ulog::devLogFilePath(), (env.logDirectory() / "dev.log").string());
}

TEST_F(LogSettings, SettingsMadeWhileSetUpMoveTheFiles)
{
    ulog::logPreamble();
    ulog::setDevLogFile("moved.log");
    QORIN_LOG_ERROR("in the new file");
    // The new file holds this record alone: re-creating the loggers does not write the header
    // again.
    EXPECT_EQ(messages(env.logDirectory() / "moved.log"), std::vector<std::string>{"in the new file"});
}

TEST_F(LogSettings, PreambleOpensBothLogs)
{
    // a path and limit set before the first set-up are replaced by the defaults
    ulog::setCmdLogFile("early.log");
    ulog::setCmdLogLimit(1234);
    ulog::logPreamble();
    EXPECT_TRUE(ulog::isInitialized());
    EXPECT_TRUE(ulog::loggingEnabled.load());
    const fs::path cmd = env.logDirectory() / "KaLoQorin.log";
    const fs::path dev = env.logDirectory() / "KaLoQorin_Dev.log";
    EXPECT_EQ(ulog::cmdLogFilePath(), cmd.string());
    EXPECT_EQ(ulog::devLogFilePath(), dev.string());
    // The 1234 set above is gone, just like the path early.log.
    EXPECT_EQ(ulog::cmdLogLimit(), 0u);

    const version_info::BuildInfo& build = version_info::buildInfo();
    const std::string rule = "===================================================";
    const std::vector<std::string> expected = {
        rule,
        std::string("Version:        ") + build.version,
        std::string("BuildDate:      ") + build.buildDate,
        std::string("BuildTime:      ") + build.buildTime,
        std::string("Configuration:  ") + build.configuration,
        std::string("Revision:       ") + build.revision,
        "Process:        " + fs::read_symlink("/proc/self/exe").string(),
        std::string("Changeset:      ") + build.changeset,
        rule,
    };
    // Guards the typed rule against a lost or added character, which the comparison alone would
    // not tell from a wrong header.
    ASSERT_EQ(rule.size(), 51u);
    for (const fs::path& file : {cmd, dev}) {
        EXPECT_EQ(messages(file), expected) << file;
        for (const auto& line : readLog(file)) {
            EXPECT_EQ(line.logger, "A");
            EXPECT_EQ(line.level, "I");
        }
    }
    // written again, at any log level, on a later call
    ulog::setLogLevel(ulog::LogOff);
    // The second header is appended to the first, 9 + 9 = 18, even though the level is off.
    ulog::logPreamble();
    EXPECT_EQ(messages(cmd).size(), 18u);
}

TEST_F(LogSettings, ShutdownLogging)
{
    ulog::shutdownLogging(); // before any set-up: nothing
    EXPECT_FALSE(ulog::isInitialized());
    ulog::logPreamble();
    const fs::path dev = ulog::devLogFilePath();
    ulog::shutdownLogging();
    EXPECT_FALSE(ulog::isInitialized());
    EXPECT_FALSE(ulog::loggingEnabled.load());
    QORIN_LOG_ERROR("lost");
    // Still the nine header messages: a statement after the shutdown is dropped, not kept for
    // later.
    EXPECT_EQ(messages(dev).size(), 9u);
    ulog::logPreamble();
    QORIN_LOG_ERROR("written");
    // The new set-up uses the same path again and appends, so the last message is checked instead
    // of the count.
    EXPECT_EQ(messages(dev).back(), "written");
}

} // namespace log_settings_test
