/*
 * Builds a complete log line from one spdlog record and appends it to the caller's buffer. The
 * date and time text is kept between calls and rebuilt when a record falls in a different second,
 * so an instance carries state and serves one caller at a time. The other fields are gathered as
 * views over the record or over local buffers and copied together in the last step of format.
 */
#include "qorin_api/log/log_line_formatter.h"

#include <spdlog/details/fmt_helper.h>
#include <spdlog/details/os.h>

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace uni::log_internal {

namespace {

namespace helper = spdlog::details::fmt_helper;

constexpr long long kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000};

// The pieces of a line copied into it with one growth of the buffer, where its own append copies
// them byte by byte.
void appendPieces(spdlog::memory_buf_t& dest, std::initializer_list<std::string_view> pieces)
{
    size_t length = 0;
    for (const std::string_view piece : pieces)
        length += piece.size();
    // Text already in dest stays in front; the pieces start at its old end.
    size_t at = dest.size();
    dest.resize(at + length);
    for (const std::string_view piece : pieces) {
        // A default-constructed view has a null data pointer, which memcpy must not receive even
        // for zero bytes.
        if (!piece.empty())
            std::memcpy(dest.data() + at, piece.data(), piece.size());
        at += piece.size();
    }
}

std::string_view viewOf(spdlog::string_view_t text)
{
    return {text.data(), text.size()};
}

} // namespace

void LogLineFormatter::format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& dest)
{
    const auto sinceEpoch = message.time.time_since_epoch();
    const auto second = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    // Records within the same second reuse stamp_ and skip the local time conversion.
    if (second != second_) {
        const std::tm local = spdlog::details::os::localtime(spdlog::log_clock::to_time_t(message.time));
        stamp_.clear();
        helper::append_int(local.tm_year + 1900, stamp_);
        stamp_.push_back('-');
        helper::pad2(local.tm_mon + 1, stamp_);
        stamp_.push_back('-');
        helper::pad2(local.tm_mday, stamp_);
        stamp_.push_back(' ');
        helper::pad2(local.tm_hour, stamp_);
        stamp_.push_back(':');
        helper::pad2(local.tm_min, stamp_);
        stamp_.push_back(':');
        helper::pad2(local.tm_sec, stamp_);
        second_ = second;
    }
    const auto microseconds = helper::time_fraction<std::chrono::microseconds>(message.time).count();
    char fraction[8] = {'.'};
    // Fills indexes 6 down to 1, zero-padded: 1234 microseconds puts 4 at index 6 and 0 at index
    // 1, giving ".001234 " with the point and the space.
    for (int digit = 6; digit >= 1; --digit)
        fraction[digit] = static_cast<char>('0' + (microseconds / kPowersOfTen[6 - digit]) % 10);
    fraction[7] = ' ';
    const fmt::format_int thread(message.thread_id);
    const fmt::format_int line(message.source.empty() ? 0 : message.source.line);
    std::string_view file;
    if (!message.source.empty()) {
        const char* slash = std::strrchr(message.source.filename, '/');
        file = slash != nullptr ? slash + 1 : message.source.filename;
    }
    appendPieces(dest, {{stamp_.data(), stamp_.size()},
                        {fraction, sizeof fraction},
                        {thread.data(), thread.size()},
                        " ",
                        viewOf(message.logger_name),
                        " [",
                        spdlog::level::to_short_c_str(message.level),
                        "] [",
                        file,
                        ":",
                        message.source.empty() ? std::string_view() : std::string_view(line.data(), line.size()),
                        "] ",
                        viewOf(message.payload),
                        spdlog::details::os::default_eol});
}

// The copy starts with an empty stamp, so clones share no cached state.
std::unique_ptr<spdlog::formatter> LogLineFormatter::clone() const
{
    return std::make_unique<LogLineFormatter>();
}

} // namespace uni::log_internal
