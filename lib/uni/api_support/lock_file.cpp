#include "uni/api_support/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace uni {

namespace {

constexpr mode_t kLockFileMode = 0644;
// A previous owner may unlock between our open and our flock; its file is gone then and a
// fresh attempt finds the current one. Bounded so that a busy path cannot keep us here.
constexpr int kLockAttempts = 3;

// A FIFO or device at the path must not pass for the lock file (reading one could block).
int openExisting(const std::string& path, int access = O_RDWR)
{
    const int fd = ::open(path.c_str(), access | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int createNew(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
    if (fd < 0)
        return -1;
    // The creation mask may have narrowed the mode; the mask itself stays untouched.
    (void)::fchmod(fd, kLockFileMode);
    return fd;
}

// The process id an owner wrote ("%10d\n").
std::optional<int> ownerInText(std::string_view text)
{
    const std::string terminated(text);
    char* end = nullptr;
    const long owner = std::strtol(terminated.c_str(), &end, 10);
    if (end == terminated.c_str() || owner <= 0 || owner > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(owner);
}

} // namespace

namespace lock_file_detail {

bool refersToPath(int descriptor, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor, &opened) != 0 || ::lstat(path.c_str(), &named) != 0)
        return false;
    return opened.st_nlink > 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace lock_file_detail

LockFileImpl::LockFileImpl(std::string path) : path_(std::move(path))
{
    lock();
}

LockFileImpl::~LockFileImpl()
{
    unlock();
}

void LockFileImpl::lock()
{
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        int fd = openExisting(path_);
        if (fd < 0)
            fd = createNew(path_);
        if (fd < 0) {
            failure_ = errno;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            failure_ = errno;
            ::close(fd);
            return;
        }
        if (!lock_file_detail::refersToPath(fd, path_)) {
            ::close(fd);
            continue;
        }

        char previous[100];
        const ssize_t length = ::read(fd, previous, sizeof previous);
        stale_ = length > 0;
        if (stale_)
            previousOwner_ = ownerInText(std::string_view(previous, static_cast<size_t>(length)));
        descriptor_ = fd;
        recordOwner();
        return;
    }
}

void LockFileImpl::recordOwner()
{
    if (descriptor_ == -1)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    // A short or failed write only leaves the id text incomplete; the flock is the lock.
    if (::ftruncate(descriptor_, 0) == 0)
        (void)::pwrite(descriptor_, text, static_cast<size_t>(length), 0);
    (void)::fsync(descriptor_);
}

bool LockFileImpl::isLocked() const
{
    return descriptor_ != -1;
}

bool LockFileImpl::lastError() const
{
    return stale_;
}

void LockFileImpl::unlock()
{
    if (descriptor_ == -1)
        return;
    // Removed while still locked: whoever opens the path afterwards gets a new file, so two
    // processes can never both hold a lock on what they take for the lock file.
    (void)::ftruncate(descriptor_, 0);
    ::unlink(path_.c_str());
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
    descriptor_ = -1;
}

std::optional<int> lockFileOwner(const std::string& path)
{
    const int fd = openExisting(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    char text[32];
    const ssize_t length = ::read(fd, text, sizeof text);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    return ownerInText(std::string_view(text, static_cast<size_t>(length)));
}

std::shared_ptr<LockFile> createLockFile(const std::string& directory, const std::string& name)
{
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += lockFileName(name);
    return std::make_shared<LockFileImpl>(std::move(path));
}

} // namespace uni
