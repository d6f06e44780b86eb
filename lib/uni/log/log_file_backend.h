#pragma once

// Shared by the sources and tests of this folder only: it carries Boost.Log.

#include "uni/log_file.h"
#include "uni/log_severity.h"

#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/frontend_requirements.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace uni::log_internal {

// The file back end of both daemon file sinks. Unlike Boost.Log's text file back end, which
// opens through std::ofstream and so follows a link planted at the path, every open is a
// uni::LogFile open. The file is emptied whenever it is opened: when the sink is added and
// after each rotation. Before a record is written, when the bytes written to the open file
// plus the record reach the rotation size, the file is closed (and handed to the collector,
// if any) and opened anew. A line end is added to a record that lacks one; the file is
// rotated once more when the back end goes.
// Records reach the file (leave the write buffer) after each record with auto-flush; with a
// deferred flush, records at its level and above at once and the others at the latest when
// the delay has passed since the oldest of them was written, which flushDue() names and
// flushIfDue() keeps; otherwise when the buffer is full, on flush and on close.
class LogFileBackend final
    : public boost::log::sinks::basic_formatted_sink_backend<
          char, boost::log::sinks::combine_requirements<boost::log::sinks::synchronized_feeding,
                                                        boost::log::sinks::flushing>::type> {
public:
    using Clock = std::chrono::steady_clock;

    LogFileBackend(std::string path, uintmax_t rotationSize, bool autoFlush);
    ~LogFileBackend();

    // Opens the file, emptying it. A failure goes to standard error as well.
    std::error_code open();
    // Rotated files are moved away by the collector.
    void setFileCollector(boost::shared_ptr<boost::log::sinks::file::collector> collector);
    // Both before the sink is in the core.
    void setDeferredFlush(uni::log::UniLogSeverityLevel::T atOnceFrom, Clock::duration delay);

    // Throws std::system_error when the file cannot be opened or written; the record is lost.
    void consume(const boost::log::record_view& record, const string_type& message);
    void flush();
    // When written records wait for a deferred flush: the time by which they must be in the file.
    std::optional<Clock::time_point> flushDue() const;
    // Flushes when that time has come. Never throws: a failure closes the file, as a failed
    // write does, and the next record opens it anew.
    void flushIfDue();

private:
    void rotate();
    void flushLocked();
    // Throws after closing the file, so that the next record opens it anew.
    void fail(std::error_code error, const char* what);

    const std::string path_;
    const uintmax_t rotationSize_;
    const bool autoFlush_;
    boost::shared_ptr<boost::log::sinks::file::collector> collector_;
    std::optional<uni::log::UniLogSeverityLevel::T> atOnceFrom_;
    Clock::duration delay_ {};
    // The front end serialises records; flushIfDue comes from the sink's feeding thread.
    mutable std::mutex lock_;
    uni::LogFile file_;
    uintmax_t written_ = 0;
    std::optional<Clock::time_point> unflushedSince_;
    // One line on standard error per run of failed opens, not one per record.
    bool openFailureReported_ = false;
};

} // namespace uni::log_internal
