#pragma once

// How a log shows text it did not write itself, so that one record stays one line and says only
// what its writer said: the library's loggers and the daemons' sinks escape every message where
// they write it, and a line that shows a text a client or caller chose cuts it with loggedText.

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace uni {

// The most of a chosen text that a log line shows.
inline constexpr size_t kLoggedTextBytes = 512;
// The most of a record's message that a log writes: the last guard against a line of megabytes.
inline constexpr size_t kLoggedMessageBytes = 65536;

// Whether appendLogEscaped would write anything other than the text itself.
bool needsLogEscape(std::string_view text);
// Appends the text with every byte that could end a line or pass for something else made
// visible: line feed, carriage return, tab and zero as \n, \r, \t and \0, every other control
// byte (below 0x20, and 0x7F) and every byte that is not part of well-formed UTF-8 as \xHH, and
// a backslash as \\, so that no escape can be forged. Well-formed UTF-8 stays as it is.
void appendLogEscaped(std::string& out, std::string_view text);

// A record's message as a log writes it: the message itself when it needs no escape and is no
// longer than kLoggedMessageBytes (nothing is copied), else its escaped form, made in scratch,
// of at most its first kLoggedMessageBytes bytes followed by "... (<length> bytes)". With
// keepTrailingCrLf, a CR LF that ends the message is written as it stands.
std::string_view loggedMessage(std::string_view message, std::string& scratch, bool keepTrailingCrLf = false);

// A text a client or caller chose, as a log line shows it: whole when it is at most `shown`
// bytes, else its first bytes (no character cut in two), "..." and its full length, as in
// "<first bytes>... (8388608 bytes)". Escaping is the log's business, not this.
struct LoggedText {
    std::string_view text;
    size_t shown = kLoggedTextBytes;
    // The text is only the beginning of a longer one, read no further: its length is said as
    // "more than" what was read.
    bool beginning = false;

    bool cut() const { return beginning || text.size() > shown; }
    // The bytes shown before "...": at most `shown`, ending on a character boundary.
    std::string_view head() const;
};

inline LoggedText loggedText(std::string_view text, size_t shown = kLoggedTextBytes)
{
    return {text, shown};
}
// A null text shows as an empty one.
LoggedText loggedText(const char* text, size_t shown = kLoggedTextBytes);
// The same in at most `bytes` bytes, what says the length included (when `bytes` leaves room for
// it); with beginning, of a text of which only that beginning was read.
LoggedText loggedTextWithin(std::string_view text, size_t bytes, bool beginning = false);

void appendLoggedText(std::string& out, const LoggedText& text);
std::string toString(const LoggedText& text);
// The length of what appendLoggedText writes.
size_t loggedLength(const LoggedText& text);

} // namespace uni

template <>
struct fmt::formatter<uni::LoggedText> : fmt::formatter<std::string_view> {
    template <class Context>
    auto format(const uni::LoggedText& text, Context& ctx) const
    {
        if (!text.cut())
            return fmt::formatter<std::string_view>::format(text.text, ctx);
        return fmt::formatter<std::string_view>::format(uni::toString(text), ctx);
    }
};
