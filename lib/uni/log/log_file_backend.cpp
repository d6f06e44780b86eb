#include "uni/log/log_file_backend.h"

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
    const std::error_code error = file_.open(path_, true);
    if (!error) {
        written_ = 0;
        openFailureReported_ = false;
    } else if (!openFailureReported_) {
        std::cerr << "Failed to open log file " << path_ << ": " << error.message() << std::endl;
        openFailureReported_ = true;
    }
    return error;
}

void LogFileBackend::setFileCollector(boost::shared_ptr<boost::log::sinks::file::collector> collector)
{
    collector_ = std::move(collector);
}

void LogFileBackend::rotate()
{
    if (!file_.isOpen())
        return;
    file_.close(); // what it lost was reported by the write or flush that failed
    if (collector_)
        collector_->store_file(path_);
}

void LogFileBackend::fail(std::error_code error, const char* what)
{
    file_.close();
    throw std::system_error(error, what + path_);
}

void LogFileBackend::consume(const boost::log::record_view&, const string_type& message)
{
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
    if (!error && autoFlush_)
        error = file_.flush();
    if (error)
        fail(error, "Failed to write log file ");
}

void LogFileBackend::flush()
{
    if (const std::error_code error = file_.flush())
        fail(error, "Failed to flush log file ");
}

} // namespace uni::log_internal
