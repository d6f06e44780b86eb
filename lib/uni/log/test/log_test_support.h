#pragma once

#include "uni/log/log_core.h"
#include "uni/log/log_internal.h"
#include "uni/log/log_record.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/log/core/core.hpp>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace log_test {

// Boost.Log's library is not built for ThreadSanitizer: where it synchronises inside (the
// asynchronous sink's lock-free queue, reference counts of sinks), hand-overs look like races.
// gcc tells of ThreadSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

using Level = uni::log::UniLogSeverityLevel;

// A file-layout line of a DATA_QUEUE info record with a 10-character message:
// "<26-char stamp> t<18-char id> DATA_QUEUE [INFO] 0123456789\n"
inline constexpr uint64_t kLineSize = 26 + 2 + 18 + 1 + 10 + 1 + 6 + 1 + 10 + 1;

// Every case starts from an initialised core with no sink, no filter and logging disabled.
class LogCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uni::log::shutdownLogCore();
        uni::log_internal::resetCoreFilter();
        ASSERT_TRUE(uni::log::initLogCore());
    }
    void TearDown() override
    {
        uni::log::shutdownLogCore();
        uni::log_internal::resetCoreFilter();
    }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    qn_testing::TempDir dir_;
};

inline std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Settings text of a text file sink writing `format` to `path`.
inline std::string textFileSinkSettings(const std::string& path, const std::string& format)
{
    return "[Sinks.File]\nDestination=TextFile\nFileName=\"" + path + "\"\nAutoFlush=true\nFormat=\"" + format +
           "\"\n";
}

// Whether text at pos has the shape of pattern: 'd' a decimal digit, 'h' a lower-case
// hexadecimal digit, anything else itself.
inline bool shapeAt(const std::string& text, size_t pos, std::string_view pattern)
{
    if (text.size() - pos < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = text[pos + i];
        const bool digit = c >= '0' && c <= '9';
        if (pattern[i] == 'd' ? !digit : pattern[i] == 'h' ? !(digit || (c >= 'a' && c <= 'f')) : c != pattern[i])
            return false;
    }
    return true;
}

// Replaces the time stamps and thread identifiers, the only varying parts of a line.
inline std::string normalised(const std::string& line)
{
    constexpr std::string_view stamp = "dddd-dd-ddTdd:dd:dd.dddddd";
    constexpr std::string_view thread = "0xhhhhhhhhhhhhhhhh";
    std::string result;
    for (size_t pos = 0; pos < line.size();) {
        if (shapeAt(line, pos, stamp)) {
            result += "<TS>";
            pos += stamp.size();
        } else if (shapeAt(line, pos, thread)) {
            result += "<TID>";
            pos += thread.size();
        } else {
            result += line[pos++];
        }
    }
    return result;
}

inline std::vector<std::string> normalised(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    for (const auto& line : lines)
        result.push_back(normalised(line));
    return result;
}

// Keeps what a forwarder hands over, read through the record accessors.
class CapturingReceiver : public uni::log::UniLogReceiver {
public:
    struct Received {
        std::string channel;
        Level::T severity;
        std::string text;
        bool operator==(const Received&) const = default;
    };

    void receive(const uni::log::UniLogRecord& record) override
    {
        std::lock_guard lock(mutex_);
        Received r{"", Level::T(-1), record.text()};
        if (record.record().attribute_values().count(uni::log_internal::channelKeyword.get_name()))
            r.channel = uni::log::recordChannel(record.record());
        if (record.record().attribute_values().count(uni::log_internal::severityKeyword.get_name()))
            r.severity = uni::log::recordSeverity(record.record());
        received_.push_back(std::move(r));
    }

    std::vector<Received> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> result;
        for (const auto& r : received_)
            result.push_back(r.text);
        return result;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        received_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

} // namespace log_test
