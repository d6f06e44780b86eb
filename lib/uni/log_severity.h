#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace uni::log {

// Severity of a daemon log record. The numeric order is the order of every threshold test:
// a record passes a threshold when its value is greater than or equal to it.
struct UniLogSeverityLevel {
    enum T : int32_t {
        SCOPE = 0,
        DEBUG = 1,
        TRACE = 2,
        INFO = 3,
        ASSERT = 4,
        WARNING = 5,
        ERROR = 6,
        FATAL = 7,
    };
};

// Upper-case name of a severity, or nullptr outside 0..7.
const char* severityName(UniLogSeverityLevel::T level);

// The severity one of the eight names gives, without regard to case; nothing for any other
// text, the empty one included.
std::optional<UniLogSeverityLevel::T> severityNamed(std::string_view text);
// severityNamed, or DEBUG for a text that names none.
UniLogSeverityLevel::T parseSeverity(std::string_view text);
// "scope, debug, trace, info, assert, warning, error, fatal": the names an option may give.
std::string severityNames();

// Writes the upper-case name, or the decimal value outside 0..7.
std::ostream& operator<<(std::ostream& os, UniLogSeverityLevel::T level);
// Reads one whitespace-delimited word and converts it with parseSeverity.
std::istream& operator>>(std::istream& is, UniLogSeverityLevel::T& level);

} // namespace uni::log
