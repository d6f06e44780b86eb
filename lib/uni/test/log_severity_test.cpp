/*
 * Tests how severity names are parsed, listed and streamed. Parsing ignores case and falls back to
 * debug, so a second function, severityNamed, tells a real name from that fallback.
 */
#include "uni/log_severity.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

namespace log_severity_test {

using Level = uni::log::UniLogSeverityLevel;

TEST(ParseSeverity, NamesInAnyCaseOtherwiseDebug)
{
    const std::pair<const char*, Level::T> cases[] = {
        {"scope", Level::SCOPE},   {"DEBUG", Level::DEBUG}, {"Trace", Level::TRACE}, {"info", Level::INFO},
        {"aSSert", Level::ASSERT}, {"WaRnInG", Level::WARNING}, {"warning", Level::WARNING},
        {"error", Level::ERROR},   {"FATAL", Level::FATAL},
        // anything that is not a whole name reads as debug
        {"", Level::DEBUG},        {"warn", Level::DEBUG},  {"verbose", Level::DEBUG}, {" info", Level::DEBUG},
        {"info ", Level::DEBUG},
    };
    for (const auto& [text, level] : cases) {
        EXPECT_EQ(uni::log::parseSeverity(text), level) << '"' << text << '"';
        // Only a whole name is one: the debug that any other text gives is no name's.
        const bool named = level != Level::DEBUG || std::string_view(text) == "DEBUG";
        EXPECT_EQ(uni::log::severityNamed(text).has_value(), named) << '"' << text << '"';
    }
    EXPECT_EQ(uni::log::severityNames(), "scope, debug, trace, info, assert, warning, error, fatal");
}

TEST(ParseSeverity, StreamForms)
{
    std::ostringstream out;
    // 9 is no severity, so it is written as a number instead of a name.
    out << Level::SCOPE << ' ' << Level::ASSERT << ' ' << Level::FATAL << ' ' << static_cast<Level::T>(9);
    EXPECT_EQ(out.str(), "SCOPE ASSERT FATAL 9");

    // Extraction takes one word at a time and skips the spaces around it, unlike parseSeverity,
    // for which " info" is no name.
    std::istringstream in("  Error  nonsense");
    Level::T first = Level::SCOPE;
    // Starts as something other than DEBUG, so that the result shows the unknown word was stored
    // as debug and not left unread.
    Level::T second = Level::SCOPE;
    in >> first >> second;
    EXPECT_EQ(first, Level::ERROR);
    EXPECT_EQ(second, Level::DEBUG);
}

} // namespace log_severity_test
