/*
 * Holds a folder to a fixed number of entries and bytes by working out first, and without removing
 * anything, which old files must go. planClientFolderRoom only reads the folder and fills a list,
 * and giveWayInClientFolder later unlinks what is on it, so the new file can be put in place
 * between the two. stampWriteTime sets the modification times by which the next plan sorts.
 * Nothing is remembered between calls: each plan lists the folder afresh.
 */
#include "qorin_api/log/client_folder_room.h"

#include "qorin_api/log/logging_to_uni.h"
#include "uni/log_text.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace uni {
namespace {

struct FolderEntry {
    std::string path;
    timespec written {};
    uintmax_t bytes = 0;
    bool regular = false;
};

// The path breaks ties between equal times, so the order of removal does not hang on the order in
// which the directory is listed.
bool writtenBefore(const FolderEntry& a, const FolderEntry& b)
{
    return std::tie(a.written.tv_sec, a.written.tv_nsec, a.path) <
           std::tie(b.written.tv_sec, b.written.tv_nsec, b.path);
}

// The folder's own entries, without the one that is `skip`'s file; false when it cannot be read.
bool listEntries(const std::string& folder, const struct stat* skip, std::vector<FolderEntry>& entries,
                 bool& overfull)
{
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // lstat describes a link itself, so a link is never counted with its target's size.
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0)
            continue; // gone since it was listed
        // Device and inode identify the file being replaced however its path is spelled.
        if (skip != nullptr && status.st_dev == skip->st_dev && status.st_ino == skip->st_ino)
            continue;
        // Tested before adding: 1024 entries are still listed, and the next one ends the listing.
        if (entries.size() == kMaxListedClientEntries) {
            overfull = true;
            return true;
        }
        const bool regular = S_ISREG(status.st_mode);
        // A file past the bound must give way whatever its size; so counted, no sum overflows.
        const uintmax_t bytes = regular ? std::min<uintmax_t>(status.st_size, kMaxClientFileBytes + 1) : 0U;
        entries.push_back({entry->path().string(), status.st_mtim, bytes, regular});
    }
    return !error;
}

} // namespace

int32_t planClientFolderRoom(const std::string& folder, const std::string& path, uintmax_t bytes,
                             ClientFolderRoom& room)
{
    room.giveWay.clear();
    if (bytes > kMaxClientFileBytes)
        return ERROR_COULD_NOT_WRITE_COMPONENT_PATH;
    struct stat existing {};
    const bool rewrite = ::lstat(path.c_str(), &existing) == 0;
    std::vector<FolderEntry> entries;
    bool overfull = false;
    if (!listEntries(folder, rewrite ? &existing : nullptr, entries, overfull))
        return ERR_INTERNAL_ERROR;
    if (overfull)
        return ERROR_COULD_NOT_WRITE_COMPONENT_PATH;
    // The one added is the new file: beside 256 others the count is 257, so the oldest regular
    // file goes.
    size_t count = entries.size() + 1;
    uintmax_t total = bytes;
    for (const FolderEntry& entry : entries)
        total += entry.bytes;
    const auto over = [&] { return count > kMaxClientFiles || total > kMaxClientFileBytes; };
    std::sort(entries.begin(), entries.end(), writtenBefore);
    for (auto oldest = entries.begin(); oldest != entries.end() && over(); ++oldest) {
        if (!oldest->regular)
            continue;
        room.giveWay.push_back(oldest->path);
        --count;
        // Takes off the same capped size that was added above, so the unsigned total cannot wrap.
        total -= oldest->bytes;
    }
    if (over()) {
        // A refused write must not leave a partial list that a caller could still remove.
        room.giveWay.clear();
        return ERROR_COULD_NOT_WRITE_COMPONENT_PATH;
    }
    return ERR_NONE;
}

void giveWayInClientFolder(const ClientFolderRoom& room)
{
    for (const std::string& path : room.giveWay) {
        if (::unlink(path.c_str()) == 0)
            QORIN_LOG_DEBUG("Client file removed to make room for a newer one:  std::string path = '{}',",
                            uni::loggedText(path));
    }
}

void stampWriteTime(const std::string& path)
{
    timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return;
    const timespec times[2] = {now, now};
    // Without it the file keeps the file system's own, coarser, time.
    (void)::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace uni
