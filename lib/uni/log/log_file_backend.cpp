/*
 * Writes formatted records to one file, rotating it by size and flushing by record, by severity or
 * by age. consume does the work under lock_, and flush, flushDue and flushIfDue take the same
 * lock. A failed write or flush closes the file, and the next consume opens it again.
 */
#include "uni/log/log_file_backend.h"

#include "uni/log/log_internal.h"

#include <boost/log/attributes/value_extraction.hpp>

#include <iostream>

namespace uni::log_internal {

LogFileBackend::LogFileBackend(std::string path, uintmax_t rotationSize, bool autoFlush)
    : path_(std::move(path)), rotationSize_(rotationSize), autoFlush_(autoFlush)
{
}

LogFileBackend::~LogFileBackend()
{
    try {
        rotate();
    } catch (...) { // the collector's file system errors: nothing to tell them to
    }
}

std::error_code LogFileBackend::open()
{
    // Takes no lock: it runs either before the sink exists or from consume, which holds lock_.
    const std::error_code error = file_.open(path_, true);
    if (!error) {
        written_ = 0;
        openFailureReported_ = false;
    } else if (!openFailureReported_) {
        std::cerr << "Failed to open log file " << path_ << ": " << error.message() << std::endl;
        // If ten records in a row fail to reopen the file, one line is printed; a successful open
        // arms the message again.
        openFailureReported_ = true;
    }
    return error;
}

void LogFileBackend::setFileCollector(boost::shared_ptr<boost::log::sinks::file::collector> collector)
{
    collector_ = std::move(collector);
}

void LogFileBackend::setDeferredFlush(uni::log::UniLogSeverityLevel::T atOnceFrom, Clock::duration delay)
{
    // Setting this level is what switches consume to deferred flushing, unless auto-flush is on.
    atOnceFrom_ = atOnceFrom;
    delay_ = delay;
}

void LogFileBackend::rotate()
{
    unflushedSince_.reset(); // closing writes what was buffered
    if (!file_.isOpen())
        return;
    // Closed before the collector moves it away. The path is then free for the next open in
    // consume.
    file_.close(); // what it lost was reported by the write or flush that failed
    if (collector_)
        collector_->store_file(path_);
}

void LogFileBackend::fail(std::error_code error, const char* what)
{
    unflushedSince_.reset();
    file_.close();
    throw std::system_error(error, what + path_);
}

void LogFileBackend::consume(const boost::log::record_view& record, const string_type& message)
{
    std::lock_guard hold(lock_);
    // The added line end is not counted here: with a limit of 1000 and 900 bytes written, a
    // 100-byte message rotates first, a 99-byte one does not. A record larger than the limit is
    // still written whole.
    if (file_.isOpen() && written_ + message.size() >= rotationSize_)
        rotate();
    if (!file_.isOpen())
        if (const std::error_code error = open())
            throw std::system_error(error, "Failed to open log file " + path_);
    std::error_code error = file_.write(message);
    written_ += message.size();
    if (!error && (message.empty() || message.back() != '\n')) {
        error = file_.write("\n");
        ++written_;
    }
    if (error)
        fail(error, "Failed to write log file ");
    if (autoFlush_) {
        flushLocked();
    } else if (atOnceFrom_) {
        const auto severity = record[severityKeyword];
        const auto now = Clock::now();
        // Set only by the oldest waiting record; later ones do not push the deadline back.
        if (!unflushedSince_)
            unflushedSince_ = now;
        if ((severity && *severity >= *atOnceFrom_) || now - *unflushedSince_ >= delay_)
            flushLocked();
    }
}

void LogFileBackend::flushLocked()
{
    // Expects lock_ to be held; the mutex is not recursive, so consume must call this and not
    // flush().
    unflushedSince_.reset();
    if (const std::error_code error = file_.flush())
        fail(error, "Failed to flush log file ");
}

void LogFileBackend::flush()
{
    std::lock_guard hold(lock_);
    flushLocked();
}

std::optional<LogFileBackend::Clock::time_point> LogFileBackend::flushDue() const
{
    std::lock_guard hold(lock_);
    if (!unflushedSince_)
        return std::nullopt;
    return *unflushedSince_ + delay_;
}

void LogFileBackend::flushIfDue()
{
    std::lock_guard hold(lock_);
    // Checked again under the lock, since a record may have caused a flush after flushDue() was
    // read.
    if (!unflushedSince_ || Clock::now() - *unflushedSince_ < delay_)
        return;
    try {
        flushLocked();
    } catch (const std::system_error&) { // as a failed write: lost, the next record reopens
    }
}

} // namespace uni::log_internal
