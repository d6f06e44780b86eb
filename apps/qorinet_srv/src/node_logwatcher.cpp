#include "qorinet_srv/src/node_logwatcher.h"

#include "uni/channel_logger.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace qorinet_srv {

namespace {

UNI_CHANNEL_LOGGER(qnflog)

constexpr int kPollWaitMs = 5;
constexpr size_t kEventReadSize = 32768;
constexpr size_t kChunkSize = 1024;
constexpr uint32_t kWatchMask = IN_MODIFY | IN_CREATE | IN_DELETE;

void closeDescriptor(int descriptor)
{
    if (descriptor != -1)
        ::close(descriptor);
}

} // namespace

LogFileWatcherImpl::LogFileWatcherImpl()
    : descriptor_(::inotify_init1(IN_CLOEXEC))
{
}

LogFileWatcherImpl::~LogFileWatcherImpl()
{
    if (descriptor_ == -1)
        return;
    for (const int watch : watches_)
        ::inotify_rm_watch(descriptor_, watch);
    ::close(descriptor_);
}

int LogFileWatcherImpl::addWatch(const std::string& path)
{
    if (descriptor_ == -1)
        return -1;
    const int watch = ::inotify_add_watch(descriptor_, path.c_str(), kWatchMask);
    if (watch < 0)
        return -1;
    watches_.insert(watch);
    return watch;
}

LogFileWatcher::LogFileWatcher()
    : instance_(std::make_shared<LogFileWatcherImpl>())
{
}

LogFileWatcher::~LogFileWatcher()
{
    for (auto& [watch, file] : table_)
        closeDescriptor(file.descriptor);
    table_.clear();
}

int LogFileWatcher::addFile(const std::string& path)
{
    if (instance_->descriptor() == -1)
        return -1;
    // Non-blocking, so that a FIFO at the path cannot hold the open; it is refused below.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor == -1)
        return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    const int watch = instance_->addWatch(path);
    if (watch <= 0 || table_.count(watch) != 0) {
        ::close(descriptor);
        return watch <= 0 ? -1 : watch;
    }
    table_.emplace(watch, WatchedFile {path, descriptor, status.st_size});
    return watch;
}

int LogFileWatcher::poll()
{
    const int inotify = instance_->descriptor();
    if (inotify == -1)
        return 0;
    pollfd entry {inotify, POLLIN, 0};
    if (::poll(&entry, 1, kPollWaitMs) <= 0 || (entry.revents & POLLIN) == 0)
        return 0;

    std::vector<char> events(kEventReadSize);
    const ssize_t got = ::read(inotify, events.data(), events.size());
    if (got <= 0)
        return 0;

    size_t offset = 0;
    const auto total = static_cast<size_t>(got);
    while (offset + sizeof(inotify_event) <= total) {
        inotify_event event;
        std::memcpy(&event, events.data() + offset, sizeof event);
        const size_t next = offset + sizeof event + event.len;
        if (next > total)
            break;
        offset = next;
        if (event.len != 0 || (event.mask & IN_MODIFY) == 0)
            continue;
        const auto file = table_.find(event.wd);
        if (file != table_.end())
            readAppended(file->second);
    }
    return 0;
}

void LogFileWatcher::readAppended(WatchedFile& file)
{
    struct stat status {};
    if (::fstat(file.descriptor, &status) != 0)
        return;
    // Shorter than what was read: truncated or rewritten in place, so it starts again.
    if (status.st_size < file.position)
        file.position = 0;
    // Up to the size seen now: what a writer adds meanwhile comes with its own event, and a
    // file that keeps growing cannot hold this pass.
    const off_t end = status.st_size;
    char chunk[kChunkSize];
    while (file.position < end) {
        const size_t wanted = static_cast<size_t>(std::min<off_t>(end - file.position, static_cast<off_t>(kChunkSize)));
        const ssize_t got = ::pread(file.descriptor, chunk, wanted, file.position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        file.position += got;
        unilogger_qnflog().write(uni::log::UniLogSeverityLevel::INFO,
                                 std::string_view(chunk, static_cast<size_t>(got)));
    }
}

} // namespace qorinet_srv
