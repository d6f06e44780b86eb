/*
 * Holds LogLineFormatter to spdlog's pattern_formatter: both format the same messages, and the
 * lines must match byte for byte. The pattern string in the test therefore defines the log line
 * and has to change together with the formatter. One pair of formatters handles all messages in
 * time order, so anything kept from an earlier message would show up as a difference.
 */
#include "qorin_api/log/log_line_formatter.h"

#include <gtest/gtest.h>
#include <spdlog/pattern_formatter.h>

#include <chrono>
#include <string>

namespace log_line_formatter_test {

// The buffer has no terminating null, so the string is built from its size.
std::string formatted(spdlog::formatter& formatter, const spdlog::details::log_msg& message)
{
    spdlog::memory_buf_t line;
    formatter.format(message, line);
    return {line.data(), line.size()};
}

// The line is the one spdlog's pattern gives, for every level, with and without a source
// location, across second boundaries and at a whole second.
TEST(LogLineFormatter, WritesTheLinePatternsLine)
{
    spdlog::pattern_formatter pattern("%Y-%m-%d %H:%M:%S.%f %t %n [%L] [%s:%#] %v", spdlog::pattern_time_type::local);
    uni::log_internal::LogLineFormatter fast;
    const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1798761599));
    // The offsets cover a fraction that needs leading zeros (42 gives 000042), the last
    // microsecond of a second, two messages within the next second, and a full day later.
    const struct {
        std::chrono::microseconds after;
        spdlog::source_loc where;
        spdlog::level::level_enum level;
        const char* logger;
        const char* text;
    } cases[] = {
        {std::chrono::microseconds(0), {"/a/b/api_trace.cpp", 202, "f"}, spdlog::level::info, "T", " (d: 0ms)\r\n"},
        {std::chrono::microseconds(42), {"plain.cpp", 7, "g"}, spdlog::level::trace, "D", "Call"},
        {std::chrono::microseconds(999999), {}, spdlog::level::debug, "UNI_THREAD", "no location"},
        {std::chrono::microseconds(1000001), {"/x/y.cpp", 1, nullptr}, spdlog::level::warn, "A", ""},
        {std::chrono::microseconds(1000002), {"/x/y.cpp", 123456, "h"}, spdlog::level::err, "D", "e"},
        {std::chrono::microseconds(86400000000), {"/x/y.cpp", 5, "h"}, spdlog::level::critical, "D", "next day"},
    };
    for (const auto& c : cases) {
        spdlog::details::log_msg message(start + c.after, c.where, c.logger, c.level, c.text);
        message.thread_id = 4242;
        EXPECT_EQ(formatted(fast, message), formatted(pattern, message)) << c.text;
        // Cloned after use, so the copy must also be right when the original has already formatted
        // lines.
        auto copy = fast.clone();
        EXPECT_EQ(formatted(*copy, message), formatted(pattern, message)) << c.text;
    }
}

} // namespace log_line_formatter_test
