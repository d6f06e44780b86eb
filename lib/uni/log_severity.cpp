/*
 * Converts severities to names and back for streams and option texts. Both directions use one
 * table indexed by the numeric value; reading ignores case and falls back to DEBUG, while writing
 * falls back to the number.
 */
#include "uni/log_severity.h"

#include <array>
#include <istream>
#include <locale>
#include <ostream>
#include <string>

namespace uni::log {
namespace {

// The position is the enum value, so the order must follow the enum: index 5 is WARNING.
constexpr std::array<const char*, 8> kNames = {"SCOPE", "DEBUG",   "TRACE", "INFO",
                                                "ASSERT", "WARNING", "ERROR", "FATAL"};

bool equalsIgnoringCase(std::string_view text, std::string_view upperName)
{
    // Whole names only: "warn" does not match "WARNING".
    if (text.size() != upperName.size())
        return false;
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (size_t i = 0; i < text.size(); ++i) {
        if (ctype.toupper(text[i]) != ctype.toupper(upperName[i]))
            return false;
    }
    return true;
}

} // namespace

const char* severityName(UniLogSeverityLevel::T level)
{
    // A negative value becomes a huge unsigned one, so a single comparison rejects both ends.
    const auto index = static_cast<uint32_t>(level);
    return index < kNames.size() ? kNames[index] : nullptr;
}

std::optional<UniLogSeverityLevel::T> severityNamed(std::string_view text)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (equalsIgnoringCase(text, kNames[i]))
            return static_cast<UniLogSeverityLevel::T>(i);
    }
    return std::nullopt;
}

UniLogSeverityLevel::T parseSeverity(std::string_view text)
{
    return severityNamed(text).value_or(UniLogSeverityLevel::DEBUG);
}

std::string severityNames()
{
    // The classic locale keeps this list the same whatever the global locale is.
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale::classic());
    std::string names;
    for (const char* name : kNames) {
        names += names.empty() ? "" : ", ";
        for (const char* c = name; *c != '\0'; ++c)
            names += ctype.tolower(*c);
    }
    return names;
}

std::ostream& operator<<(std::ostream& os, UniLogSeverityLevel::T level)
{
    if (const char* name = severityName(level))
        return os << name;
    // Without the cast this operator would call itself endlessly.
    return os << static_cast<int32_t>(level);
}

std::istream& operator>>(std::istream& is, UniLogSeverityLevel::T& level)
{
    std::string word;
    // A failed read leaves level unchanged; an unknown word sets DEBUG without failing the stream.
    if (is >> word)
        level = parseSeverity(word);
    return is;
}

} // namespace uni::log
