#include "qorin_api/model/config/exclusive_lock_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

bool isTrustedFolderPart(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    const bool owned = status.st_uid == 0 || status.st_uid == ::geteuid();
    const bool othersMayWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return owned && (!othersMayWrite || (status.st_mode & S_ISVTX) != 0);
}

} // namespace

std::optional<std::string> trustedLockFolder(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    std::string folder = path;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if ((folder.size() > 1 && folder.back() == '/') || std::filesystem::path(folder).lexically_normal().string() != folder)
        return std::nullopt;
    // From the root down: a part that another may replace would let them choose the folder.
    std::filesystem::path part;
    for (const std::filesystem::path& name : std::filesystem::path(folder)) {
        part /= name;
        if (!isTrustedFolderPart(part.string()))
            return std::nullopt;
    }
    return folder;
}
