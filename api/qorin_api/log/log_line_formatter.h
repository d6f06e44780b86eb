#pragma once

#include <spdlog/formatter.h>

#include <chrono>
#include <memory>

namespace uni::log_internal {

// The line of the library's logs, "%Y-%m-%d %H:%M:%S.%f %t %n [%L] [%s:%#] %v" in local time
// (without a source location the brackets hold ":" alone), written field by field: spdlog's
// pattern interpreter spends on a line several times what writing it costs, which the trace
// levels, with their entry and exit lines around every call, would pay for every line.
// Not locked: each sink formats with its own copy, under its own lock.
class LogLineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    // The date and time of the second last written, "YYYY-MM-DD hh:mm:ss".
    std::chrono::seconds second_ {-1};
    spdlog::memory_buf_t stamp_;
};

} // namespace uni::log_internal
