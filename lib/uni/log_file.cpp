#include "uni/log_file.h"

#include "uni/file_functions.h"
#include "uni/safe_file_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace uni {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

} // namespace

LogFile::~LogFile()
{
    close();
}

std::error_code LogFile::open(const std::string& path, bool truncate)
{
    close();
    std::error_code ignored; // a directory that cannot be made fails the open below
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::error_code error;
    const int descriptor = openAppendFileSafely(path, kSharedFileMode, truncate, error);
    if (descriptor < 0)
        return error;
    file_ = ::fdopen(descriptor, "a");
    if (!file_) {
        error = lastError();
        ::close(descriptor);
        return error;
    }
    // A log line is a few hundred bytes: a buffer of many of them costs a system call seldom.
    ::setvbuf(file_, nullptr, _IOFBF, kBufferBytes);
    adoptFileOwnership(descriptor); // best effort: the file belongs to whoever started us
    return {};
}

std::error_code LogFile::write(std::string_view text)
{
    if (!file_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // The owner serialises the calls: the stream's own lock is not needed.
    if (::fwrite_unlocked(text.data(), 1, text.size(), file_) != text.size())
        return lastError();
    return {};
}

std::error_code LogFile::flush()
{
    if (file_ && std::fflush(file_) != 0)
        return lastError();
    return {};
}

std::error_code LogFile::close()
{
    if (!file_)
        return {};
    const int result = std::fclose(file_);
    file_ = nullptr;
    return result == 0 ? std::error_code() : lastError();
}

std::error_code LogFile::size(uint64_t& bytes) const
{
    struct stat status {};
    if (!file_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    if (::fstat(::fileno(file_), &status) != 0)
        return lastError();
    bytes = static_cast<uint64_t>(status.st_size);
    return {};
}

} // namespace uni
