#pragma once

#include "uni/log_file.h"

#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace uni::log_internal {

// A library log file that never follows a link planted at its path: every open, the first and
// the one after each size rotation, is a uni::LogFile open. With a limit, a record that would
// take the file past it first empties the file (the file is opened anew, truncated; no backup
// file is kept), unless the file is empty already. Failures are thrown as spdlog::spdlog_ex,
// which spdlog reports.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // limit 0: the file grows without limit. truncate empties an existing file.
    LogFileSink(std::string path, uint64_t limit, bool truncate);
    ~LogFileSink() override;

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

private:
    void open(bool truncate);
    void flushFile();
    uint64_t fileSize() const;

    const std::string path_;
    const uint64_t limit_;
    uint64_t size_ = 0;
    uni::LogFile file_;
    // Reused from line to line (the sink's lock is held): a long line costs no allocation.
    spdlog::memory_buf_t formatted_;
};

} // namespace uni::log_internal
