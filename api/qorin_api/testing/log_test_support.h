#pragma once

#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "testing/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <cctype>
#include <string>
#include <vector>

namespace log_test {

namespace fs = std::filesystem;

// Points every directory the library may use into a fresh temporary directory, and puts the
// log settings back to their load-time values afterwards.
class LogEnvironment {
public:
    LogEnvironment()
    {
        fs::create_directories(dir.path() / "tmp");
        fs::create_directories(dir.path() / "root");
        set("ZORVATEK_QORIN_CONFIG_DIR", dir / "config");
        set("ZORVATEK_HOME", dir / "zhome");
        set("ZORVATEK_QORIN_LOG_DIR", dir / "log");
        set("ZORVATEK_QORIN_SYSTEM_DIR", dir / "system");
        set("ZORVATEK_QORIN_HWTEST_DIR", dir / "hwtest");
        set("ZORVATEK_QORIN_BACKUP_DIR", dir / "backup");
        set("ZORVATEK_PERSISTANCE", dir / "persist");
        set("HOME", dir / "home");
        set("TMPDIR", dir / "tmp");
        previousRoot_ = uni::setFallbackRoot((dir / "root").string());
    }

    ~LogEnvironment()
    {
        uni::log::shutdownLogging();
        uni::log::setLogType(uni::log::Normal);
        uni::log::setLogAppend(true);
        uni::log::setCmdLogLimit(0);
        uni::log::setDevLogLimit(0);
        uni::log::setLogLevel(0);
        uni::log::resetFlushLevel(); // a normal set-up keeps the flush level of an earlier one
        uni::setFallbackRoot(previousRoot_);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void set(const std::string& name, const fs::path& value) { set(name, value.string()); }
    void set(const std::string& name, const char* value) { set(name, std::string(value)); }
    void set(const std::string& name, const std::string& value)
    {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name)
    {
        remember(name);
        ::unsetenv(name.c_str());
    }

    fs::path logDirectory() const { return dir / "log" / "Qorin" / "LogFiles"; }

    qn_testing::TempDir dir;

private:
    void remember(const std::string& name)
    {
        if (saved_.count(name))
            return;
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved_;
    std::string previousRoot_;
};

// A test with its own environment and a command and a developer log file to set up.
class LogFiles : public ::testing::Test {
protected:
    LogEnvironment env;
    fs::path cmdLog = env.dir / "cmd.log";
    fs::path devLog = env.dir / "dev.log";
};

// One line of a library log file, taken apart.
struct LogLine {
    std::string stamp;
    std::string thread;
    std::string logger;
    std::string level;
    std::string file;
    std::string line;
    std::string message;
};

// True when the text has the shape: 'd' stands for a digit, any other character for itself.
inline bool hasShape(const std::string& text, const std::string& shape)
{
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

// "<date> <time> <thread> <logger> [<level>] [<file>:<line>] <message>"
inline std::optional<LogLine> parseLine(const std::string& text)
{
    LogLine line;
    const size_t stampLength = 26;
    line.stamp = text.substr(0, stampLength);
    if (!hasShape(line.stamp, "dddd-dd-dd dd:dd:dd.dddddd") || text.size() <= stampLength || text[stampLength] != ' ')
        return std::nullopt;
    size_t pos = stampLength + 1;
    auto word = [&](std::string& out) {
        const size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            return false;
        out = text.substr(pos, end - pos);
        pos = end + 1;
        return !out.empty();
    };
    std::string level, location;
    if (!word(line.thread) || !word(line.logger) || !word(level) || !word(location))
        return std::nullopt;
    if (line.thread.find_first_not_of("0123456789") != std::string::npos || level.size() != 3 ||
        level.front() != '[' || level.back() != ']' || std::string("TDIWEC").find(level[1]) == std::string::npos)
        return std::nullopt;
    line.level = level.substr(1, 1);
    const size_t colon = location.rfind(':');
    if (location.size() < 3 || location.front() != '[' || location.back() != ']' || colon == std::string::npos)
        return std::nullopt;
    line.file = location.substr(1, colon - 1);
    line.line = location.substr(colon + 1, location.size() - colon - 2);
    line.message = text.substr(pos);
    return line;
}

// The lines of a log file (separated by line feeds, empty ones skipped), each taken apart; a
// line that does not fit the layout fails the test.
inline std::vector<LogLine> readLog(const fs::path& file)
{
    std::vector<LogLine> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty())
            continue; // the line end after a message that ends in CR LF
        auto parsed = parseLine(text);
        EXPECT_TRUE(parsed.has_value()) << "not a log line: '" << text << "' in " << file;
        if (parsed)
            lines.push_back(*parsed);
    }
    return lines;
}

inline std::vector<std::string> messages(const fs::path& file)
{
    uni::log::flush();
    std::vector<std::string> result;
    for (const LogLine& line : readLog(file))
        result.push_back(line.message);
    return result;
}

// Sets the loggers up as a configuration change would.
inline void setUp(const fs::path& cmdLog, uint64_t cmdLimit, const fs::path& devLog, uint64_t devLimit)
{
    uni::log::loggingEnabled = false;
    uni::log::shutdown();
    uni::log::markInitialized();
    uni::log::setupLoggers(cmdLog.empty() ? std::string() : cmdLog.string(), cmdLimit,
                           devLog.empty() ? std::string() : devLog.string(), devLimit);
    uni::log::loggingEnabled = true;
}

// Counts how often it is formatted, to show that a closed gate builds no text.
struct Probe {
    int* formatted;
};

} // namespace log_test

template <>
struct fmt::formatter<log_test::Probe> : fmt::formatter<int> {
    auto format(const log_test::Probe& p, format_context& ctx) const
    {
        ++*p.formatted;
        return fmt::formatter<int>::format(*p.formatted, ctx);
    }
};
