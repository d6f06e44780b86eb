/*
 * Replaces files by way of a temporary one that takes the target's place in a single rename, and
 * opens or reads files under the same rules about links and file kinds. A writer goes through its
 * constructor, its write calls and one commit; error_ keeps the first failure and turns the later
 * writing steps into no-ops, so the result of commit alone tells the outcome. What has to be
 * cleaned up is the descriptor and the temporary name, and discard does that after success and
 * failure alike. Syncing goes through one pointer shared by the whole process.
 */
#include "uni/safe_file_writer.h"

#include "uni/file_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace uni {
namespace {

// Random names rarely meet an existing file; a few attempts are plenty.
constexpr int kNameAttempts = 8;

int syncDescriptor(int descriptor)
{
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

class FsyncFileSync final : public IfFileSync {
public:
    int syncFile(int descriptor) override { return syncDescriptor(descriptor); }
    int syncDirectory(const std::string& directory) override
    {
        const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return errno;
        int error = syncDescriptor(descriptor);
        // A file system that keeps no directory data of its own has nothing to sync.
        if (error == EINVAL)
            error = 0;
        ::close(descriptor);
        return error;
    }
};

FsyncFileSync fsyncFileSync;
// Not null at any time: setFileSync puts the fsync object in for nullptr, so fileSync dereferences
// it unchecked. It owns nothing; an installed object must live until another takes its place.
std::atomic<IfFileSync*> installedSync {&fsyncFileSync};

IfFileSync& fileSync()
{
    return *installedSync.load(std::memory_order_acquire);
}

// A writer creates its file or replaces a regular one. Whatever else the path names (a link,
// a device, a FIFO, a socket, a folder) stays as it is: renamed over, a device node would be
// gone for every reader of the machine.
int replaceableError(const std::string& path)
{
    // lstat describes a link itself; stat would describe its target, and ELOOP could not be
    // answered below. A missing path (ENOENT) gives 0, since the writer then creates it.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISREG(status.st_mode))
        return 0;
    if (S_ISLNK(status.st_mode))
        return ELOOP;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return EINVAL;
}

std::string directoryOf(const std::string& path)
{
    // "log.txt" has an empty parent path and gives ".", as open fails on an empty name;
    // "/etc/x.conf" gives "/etc".
    const std::string directory = std::filesystem::path(path).parent_path().string();
    return directory.empty() ? std::string(".") : directory;
}

} // namespace

IfFileSync* setFileSync(IfFileSync* sync)
{
    return installedSync.exchange(sync != nullptr ? sync : &fsyncFileSync, std::memory_order_acq_rel);
}

SafeFileWriter::SafeFileWriter(const std::string& path, mode_t mode, Durability durability)
    : path_(path), durability_(durability)
{
    if (const int error = replaceableError(path); error != 0) {
        fail(error);
        return;
    }
    const std::string directory = std::filesystem::path(path).parent_path().string();
    // Only EEXIST, a name already taken, is worth another name. An error such as EACCES would come
    // back with the next one too, so the loop ends there. After eight taken names EEXIST is the
    // error reported.
    for (int attempt = 0; attempt < kNameAttempts && descriptor_ < 0; ++attempt) {
        temporary_ = uniqueFilePath(directory.c_str(), "tmp");
        descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    if (descriptor_ < 0) {
        // This writer created no file of that name; left set, discard would unlink someone else's.
        temporary_.clear();
        fail(errno);
        return;
    }
    // The creation mask may have narrowed the mode; the mask itself stays untouched.
    if (::fchmod(descriptor_, mode) != 0)
        fail(errno);
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

void SafeFileWriter::fail(int error)
{
    if (!error_)
        error_.assign(error, std::generic_category());
}

void SafeFileWriter::discard()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    // Both members go back to "nothing held", so the destructor's call after commit does nothing.
    descriptor_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool SafeFileWriter::write(const void* data, size_t size)
{
    if (!error_)
        if (const std::error_code error = writeAll(descriptor_, data, size))
            fail(error.value());
    return !error_;
}

std::error_code SafeFileWriter::commit()
{
    const bool synced = durability_ == Durability::synced;
    if (!error_ && synced)
        if (const int error = fileSync().syncFile(descriptor_); error != 0)
            fail(error);
    if (!error_) {
        // Given up before the close, because Linux frees the number even when close fails: discard
        // would close it a second time, when another thread may already have it for its own file.
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0) {
            fail(errno);
        } else if (const int error = replaceableError(path_); error != 0) {
            fail(error);
        } else if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            fail(errno);
        } else {
            // The rename used this name up; cleared, discard has nothing to unlink even if the
            // directory sync fails.
            temporary_.clear();
            if (synced)
                if (const int error = fileSync().syncDirectory(directoryOf(path_)); error != 0)
                    fail(error);
        }
    }
    discard();
    return error_;
}

std::error_code writeFileSafely(const std::string& path, std::string_view content, mode_t mode,
                                Durability durability)
{
    SafeFileWriter writer(path, mode, durability);
    // The answer can be dropped: after a failed write, commit skips sync and rename and returns
    // that error.
    writer.write(content.data(), content.size());
    return writer.commit();
}

int openAppendFileSafely(const std::string& path, mode_t mode, bool truncate, std::error_code& error)
{
    error.clear();
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // Created here or already there: only a file this call created gets its mode set.
    bool created = true;
    // O_EXCL tells a new file from an existing one. A link counts as existing: EEXIST here, then
    // ELOOP from the second open.
    int descriptor = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, mode);
    if (descriptor < 0 && errno == EEXIST) {
        created = false;
        // Without O_CREAT, a file removed between the two opens gives ENOENT. With O_NONBLOCK, a
        // FIFO that has no reader gives ENXIO instead of waiting.
        descriptor = ::open(path.c_str(), kFlags);
    }
    if (descriptor < 0) {
        error.assign(errno, std::generic_category());
        return -1;
    }
    struct stat status {};
    // Asked of the descriptor, so the answer is about the file that was opened, whatever the path
    // names by now. The type is checked before mode or length is changed.
    if (::fstat(descriptor, &status) != 0)
        error.assign(errno, std::generic_category());
    else if (!S_ISREG(status.st_mode))
        error.assign(EINVAL, std::generic_category());
    else if (created && ::fchmod(descriptor, mode) != 0)
        error.assign(errno, std::generic_category());
    else if (truncate && ::ftruncate(descriptor, 0) != 0)
        error.assign(errno, std::generic_category());
    else if (::fcntl(descriptor, F_SETFL, O_APPEND) != 0) // blocking writes again
        error.assign(errno, std::generic_category());
    if (error) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

std::error_code readFileSafely(const std::string& path, size_t maxBytes, std::string& content)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {errno, std::generic_category()};
    std::error_code error;
    struct stat status {};
    std::string bytes;
    if (::fstat(descriptor, &status) != 0) {
        error.assign(errno, std::generic_category());
    } else if (!S_ISREG(status.st_mode)) {
        error.assign(EINVAL, std::generic_category());
    } else if (static_cast<uintmax_t>(status.st_size) > maxBytes) {
        error.assign(EFBIG, std::generic_category());
    } else {
        // The size is fixed here: a file that grows meanwhile is read only this far, so maxBytes
        // still holds.
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error.assign(errno, std::generic_category());
                break;
            }
            if (got == 0)
                break;
            done += static_cast<size_t>(got);
        }
        // A file that shrank while it was read is not what the caller named.
        if (!error && done != bytes.size())
            error.assign(EIO, std::generic_category());
    }
    ::close(descriptor);
    if (!error)
        content = std::move(bytes);
    return error;
}

std::error_code writeAll(int descriptor, const void* data, size_t size)
{
    const auto* from = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, from, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        // More was left to write, so going on after a 0 could loop without end.
        if (written == 0)
            return {EIO, std::generic_category()};
        // If 4 of 10 bytes were taken, the next round offers the other 6.
        from += written;
        size -= static_cast<size_t>(written);
    }
    return {};
}

std::string fileRefusalText(const std::error_code& error)
{
    if (error.category() == std::generic_category()) {
        switch (error.value()) {
        case ELOOP:
            return "a symbolic link";
        case EISDIR:
            return "a folder";
        case EINVAL:
            return "not a regular file";
        case EFBIG:
            return "too large";
        default:
            break;
        }
    }
    return error.message();
}

} // namespace uni
