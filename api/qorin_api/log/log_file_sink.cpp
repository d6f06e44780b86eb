#include "qorin_api/log/log_file_sink.h"

#include "uni/file_functions.h"
#include "uni/safe_file_writer.h"

#include <spdlog/common.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace uni::log_internal {

LogFileSink::LogFileSink(std::string path, uint64_t limit, bool truncate) : path_(std::move(path)), limit_(limit)
{
    open(truncate);
    size_ = fileSize();
}

LogFileSink::~LogFileSink()
{
    if (const int error = close())
        std::cerr << "spdlog err: Failed closing file " << path_ << ": " << std::generic_category().message(error)
                  << std::endl;
}

void LogFileSink::open(bool truncate)
{
    std::error_code ignored; // a directory that cannot be made fails the open below
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    std::error_code error;
    const int descriptor = openAppendFileSafely(path_, kSharedFileMode, truncate, error);
    if (descriptor >= 0) {
        file_ = ::fdopen(descriptor, "a");
        if (!file_) {
            error.assign(errno, std::generic_category());
            ::close(descriptor);
        }
    }
    if (!file_)
        spdlog::throw_spdlog_ex("Failed opening file " + path_ + " for writing", error.value());
    adoptFileOwnership(descriptor); // best effort: the file belongs to whoever started us
}

int LogFileSink::close()
{
    if (!file_)
        return 0;
    const int result = std::fclose(file_);
    file_ = nullptr;
    return result == 0 ? 0 : errno;
}

void LogFileSink::flushFile()
{
    if (file_ && std::fflush(file_) != 0)
        spdlog::throw_spdlog_ex("Failed flush to file " + path_, errno);
}

uint64_t LogFileSink::fileSize() const
{
    struct stat status {};
    if (::fstat(::fileno(file_), &status) != 0)
        spdlog::throw_spdlog_ex("Failed getting file size. fd=" + std::to_string(::fileno(file_)), errno);
    return static_cast<uint64_t>(status.st_size);
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& message)
{
    if (!file_) { // a failed rotation left no file open: try again
        open(false);
        size_ = fileSize();
    }
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    uint64_t newSize = size_ + formatted.size();
    // Rotation with no backup files: the file starts again, unless it is empty already.
    if (limit_ > 0 && newSize > limit_) {
        flushFile();
        if (fileSize() > 0) {
            const int closeError = close();
            open(true);
            if (closeError)
                spdlog::throw_spdlog_ex("Failed closing file " + path_, closeError);
            newSize = formatted.size();
        }
    }
    if (std::fwrite(formatted.data(), 1, formatted.size(), file_) != formatted.size())
        spdlog::throw_spdlog_ex("Failed writing to file " + path_, errno);
    size_ = newSize;
}

void LogFileSink::flush_()
{
    flushFile();
}

} // namespace uni::log_internal
