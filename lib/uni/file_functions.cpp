/*
 * File helpers over std::filesystem, Boost and plain system calls: existence tests, removal,
 * random names, permission checks and handing files over to another user. The ownership functions
 * take the owner of standard input as the target and change a file only through an open
 * descriptor, so the object checked is the object changed. createDirectories ends in that same
 * hand-over. Most failures come back as false; a null directory name or an unreadable status in
 * createDirectories throws.
 */
#include "uni/file_functions.h"

#include "uni/utf8.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace uni {
namespace {

// Sole owner of a descriptor, closed on every return path. Copying is deleted because two owners
// would close the same number twice; a negative value stands for a failed open and is not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The owner to hand files to, or -1 when standard input is unreadable.
bool invokingUser(uid_t& owner)
{
    struct stat input {};
    if (::fstat(STDIN_FILENO, &input) != 0)
        return false;
    owner = input.st_uid;
    return true;
}

bool handOver(int fd, uid_t owner)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_uid != ::geteuid())
        return false;
    // A regular file with a second hard link is refused, since the change would show under its
    // other name too. Directories are exempt from the count because their link count commonly
    // exceeds one. Links, devices and sockets fail both tests.
    if (!S_ISDIR(st.st_mode) && !(S_ISREG(st.st_mode) && st.st_nlink == 1))
        return false;
    // The empty path with AT_EMPTY_PATH acts on fd itself and also works for an O_PATH descriptor,
    // which fchown would refuse. Group -1 leaves the group as it is.
    return ::fchownat(fd, "", owner, static_cast<gid_t>(-1), AT_EMPTY_PATH) == 0;
}

} // namespace

bool isMissingPath(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return error || !fs::exists(status);
}

bool isExistingPath(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status);
}

bool removeIfExists(const std::string& path)
{
    std::error_code error;
    return removeIfExists(fs::path(path), error);
}

bool removeIfExists(const fs::path& path)
{
    std::error_code error;
    return removeIfExists(path, error);
}

// False with error clear means there was nothing to remove; false with error set means the status
// or the removal failed. The overloads without an error argument drop that distinction.
bool removeIfExists(const fs::path& path, std::error_code& error)
{
    error.clear();
    if (!fs::exists(path, error))
        return false;
    return fs::remove(path, error) && !error;
}

void removeMissingPaths(std::vector<std::string>& paths)
{
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const std::string& p) { return isMissingPath(p); }),
                paths.end());
}

// Only makes up a name: nothing is created or reserved. A null extension counts as empty, so the
// result then ends in the dot.
std::string uniqueFilePath(const char* directory, const char* extension)
{
    if (directory == nullptr)
        throw std::logic_error("uniqueFilePath: null directory");
    boost::filesystem::path name = boost::filesystem::unique_path("%%%%-%%%%-%%%%-%%%%");
    std::string result = (boost::filesystem::path(directory) / name).string();
    result += ".";
    result += extension != nullptr ? extension : "";
    return result;
}

bool isTrustedStatus(const struct stat& status)
{
    // For a root-owned entry, mode 0755 passes and 0775 fails on the group's write bit.
    return (status.st_uid == 0 || status.st_uid == ::geteuid()) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isPlainFileName(const std::string& name)
{
    return boost::filesystem::native(name) && name.find_first_of("?*") == std::string::npos;
}

bool adoptFileOwnership(const std::string& path)
{
    uid_t owner = 0;
    if (!invokingUser(owner))
        return false;
    // Standard input belongs to the real user already, so nothing is to be changed and the file is
    // not even looked at.
    if (owner == ::getuid())
        return true;
    // O_PATH needs no read permission on the file. With O_NOFOLLOW a final symbolic link is opened
    // as itself, and handOver then rejects it by type.
    Descriptor fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return fd.get() >= 0 && handOver(fd.get(), owner);
}

bool adoptFileOwnership(const fs::path& path)
{
    return adoptFileOwnership(path.string());
}

bool adoptFileOwnership(int fd)
{
    uid_t owner = 0;
    if (!invokingUser(owner))
        return false;
    if (owner == ::getuid())
        return true;
    return fd >= 0 && handOver(fd, owner);
}

bool createDirectories(const std::wstring& path)
{
    return createDirectories(toUtf8(std::wstring_view(path)));
}

bool createDirectories(const std::string& utf8Path)
{
    const fs::path native(utf8Path);
    std::error_code error;
    const fs::file_status status = fs::status(native, error);
    // A missing path can set error as well, so the type tells it apart from a real failure such as
    // a parent that may not be searched.
    if (error && status.type() != fs::file_type::not_found)
        throw fs::filesystem_error("createDirectories", native, error);
    if (fs::exists(status))
        return true;
    fs::create_directories(native, error);
    if (error)
        return false;
    adoptFileOwnership(native);
    return true;
}

} // namespace uni
