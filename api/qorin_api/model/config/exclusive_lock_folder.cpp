#include "qorin_api/model/config/exclusive_lock_folder.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string_view>

namespace {

// As many links as the kernel follows in one lookup before it answers ELOOP.
constexpr int kMostLinksFollowed = 40;

bool ownedByRootOrThisUser(const struct stat& status)
{
    return status.st_uid == 0 || status.st_uid == ::geteuid();
}

bool isTrustedFolder(const struct stat& status)
{
    const bool othersMayWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return S_ISDIR(status.st_mode) && ownedByRootOrThisUser(status) &&
           (!othersMayWrite || (status.st_mode & S_ISVTX) != 0);
}

// The names of the path's parts in order; empty parts (doubled or trailing "/") are none.
std::deque<std::string> namesOf(std::string_view path)
{
    std::deque<std::string> names;
    while (!path.empty()) {
        const size_t end = path.find('/');
        if (end != 0)
            names.emplace_back(path.substr(0, end));
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    }
    return names;
}

std::optional<std::string> linkTarget(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return std::nullopt;
    return std::string(target, static_cast<size_t>(length));
}

// Walks the absolute path from the root as the kernel resolves it, every part checked on the
// way: a folder must be trusted, a link must be root's or this user's. A link's own folder is
// trusted by then, so no one else can have put it there or can move it, and its target is
// walked in turn. The folder reached, named without links, or none.
std::optional<std::string> trustedFolderReached(const std::string& path)
{
    struct stat status {};
    if (::lstat("/", &status) != 0 || !isTrustedFolder(status))
        return std::nullopt;
    std::deque<std::string> pending = namesOf(path);
    std::string reached; // without links; empty for the root
    int linksFollowed = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            reached.resize(reached.empty() ? 0 : reached.rfind('/'));
            continue;
        }
        const std::string part = reached + "/" + name;
        if (::lstat(part.c_str(), &status) != 0)
            return std::nullopt;
        if (S_ISLNK(status.st_mode)) {
            if (!ownedByRootOrThisUser(status) || ++linksFollowed > kMostLinksFollowed)
                return std::nullopt;
            const std::optional<std::string> target = linkTarget(part);
            if (!target)
                return std::nullopt;
            if (target->front() == '/')
                reached.clear();
            std::deque<std::string> targetNames = namesOf(*target);
            pending.insert(pending.begin(), targetNames.begin(), targetNames.end());
            continue;
        }
        if (!isTrustedFolder(status))
            return std::nullopt;
        reached = part;
    }
    return reached.empty() ? "/" : reached;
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
    return trustedFolderReached(folder);
}
