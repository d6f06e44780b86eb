/*
 * Writes formatted log messages to a single file and empties that file when the next message would
 * take it past the limit. size_ is a running count, so the file is asked for its real size only on
 * opening and before a restart. Failures are thrown as spdlog exceptions, except in the
 * destructor.
 */
#include "qorin_api/log/log_file_sink.h"

#include <spdlog/common.h>

#include <iostream>

namespace uni::log_internal {

LogFileSink::LogFileSink(std::string path, uint64_t limit, bool truncate) : path_(std::move(path)), limit_(limit)
{
    open(truncate);
    // A file opened without truncation may already hold text, which counts towards the limit.
    size_ = fileSize();
}

LogFileSink::~LogFileSink()
{
    // A destructor must not throw, so the error goes to stderr.
    if (const std::error_code error = file_.close())
        std::cerr << "spdlog err: Failed closing file " << path_ << ": " << error.message() << std::endl;
}

void LogFileSink::open(bool truncate)
{
    if (const std::error_code error = file_.open(path_, truncate))
        spdlog::throw_spdlog_ex("Failed opening file " + path_ + " for writing", error.value());
}

void LogFileSink::flushFile()
{
    if (const std::error_code error = file_.flush())
        spdlog::throw_spdlog_ex("Failed flush to file " + path_, error.value());
}

uint64_t LogFileSink::fileSize() const
{
    uint64_t bytes = 0;
    if (const std::error_code error = file_.size(bytes))
        spdlog::throw_spdlog_ex("Failed getting the size of file " + path_, error.value());
    return bytes;
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& message)
{
    if (!file_.isOpen()) { // a failed rotation left no file open: try again
        open(false);
        size_ = fileSize();
    }
    spdlog::memory_buf_t& formatted = formatted_;
    // The buffer is a member, so its memory is reused from one message to the next.
    formatted.clear();
    formatter_->format(message, formatted);
    // With a limit of 1000 and 950 bytes written, 80 more make 1030: the file is emptied and the
    // count becomes 80. Exactly 1000 still fits, and a message longer than the limit is written
    // whole to an empty file.
    uint64_t newSize = size_ + formatted.size();
    // Rotation with no backup files: the file starts again, unless it is empty already.
    if (limit_ > 0 && newSize > limit_) {
        flushFile();
        if (fileSize() > 0) {
            // A close error is thrown only after the file is open again, so the next message finds
            // an open file.
            const std::error_code closeError = file_.close();
            open(true);
            if (closeError)
                spdlog::throw_spdlog_ex("Failed closing file " + path_, closeError.value());
            newSize = formatted.size();
        }
    }
    if (const std::error_code error = file_.write(std::string_view(formatted.data(), formatted.size())))
        spdlog::throw_spdlog_ex("Failed writing to file " + path_, error.value());
    // Reached only after a successful write, so a failed one does not change the count.
    size_ = newSize;
}

void LogFileSink::flush_()
{
    flushFile();
}

} // namespace uni::log_internal
