#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace qorinet_srv {

// The inotify instance and the watches added to it; removes them and closes when it goes.
class LogFileWatcherImpl {
public:
    LogFileWatcherImpl();
    ~LogFileWatcherImpl();
    LogFileWatcherImpl(const LogFileWatcherImpl&) = delete;
    LogFileWatcherImpl& operator=(const LogFileWatcherImpl&) = delete;

    int descriptor() const { return descriptor_; }
    // The watch descriptor of a path, or -1.
    int addWatch(const std::string& path);

private:
    int descriptor_ = -1;
    std::set<int> watches_;
};

// Follows text files and logs what is appended to them (channel "qnflog", info), in records
// of at most 1024 bytes. What a file held when it was added is never logged; a file that
// shrank below what was read is read again from its start. No thread: the node server polls.
class LogFileWatcher {
public:
    LogFileWatcher();
    ~LogFileWatcher();
    LogFileWatcher(const LogFileWatcher&) = delete;
    LogFileWatcher& operator=(const LogFileWatcher&) = delete;

    // The watch descriptor (> 0) once the file is watched, -1 when it cannot be (missing,
    // unreadable, not a regular file). A path added again stays watched once.
    int addFile(const std::string& path);
    // Logs the modifications that came since the last call, waiting up to 5 ms for them.
    // Always 0.
    int poll();

private:
    struct WatchedFile {
        std::string path;
        int descriptor = -1;  // read-only, owned
        off_t position = 0;   // after the last byte read
    };

    void readAppended(WatchedFile& file);

    std::shared_ptr<LogFileWatcherImpl> instance_;
    std::map<int, WatchedFile> table_;
};

} // namespace qorinet_srv
