/*
 * Opens a pseudo terminal and serves its master side on a thread, while the code under test opens
 * the slave by path as it would a serial port. The thread cuts the incoming bytes into requests,
 * records each under a mutex and writes back the table's answer.
 */
#pragma once

// The far end of a pseudo terminal standing in for the enclosure micro-controller: records each
// request (up to its carriage return) and answers from a table; unknown requests get no answer.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qn_sys_testing {

class PtyPeer {
public:
    explicit PtyPeer(std::map<std::string, std::string> answers)
        : answers_(std::move(answers))
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The slave can be opened only after grantpt and unlockpt; if a step fails, the path stays
        // empty.
        if (master_ != -1 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            devicePath_ = ::ptsname(master_);
        worker_ = std::thread([this] { serve(); });
    }
    ~PtyPeer()
    {
        // Flag, join, close, in that order: the thread uses master_ until it sees the flag, and an
        // idle poll wakes every 20 ms to look.
        stopping_ = true;
        worker_.join();
        if (master_ != -1)
            ::close(master_);
    }

    const std::string& devicePath() const { return devicePath_; }
    std::vector<std::string> requests() const
    {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve()
    {
        std::string pending;
        while (!stopping_ && master_ != -1) {
            pollfd ready {master_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0 || (ready.revents & POLLIN) == 0)
                continue;
            char chunk[256];
            const ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0)
                continue;
            // One read may end inside a request or hold several, so an unfinished tail waits here
            // for the next chunk.
            pending.append(chunk, static_cast<size_t>(got));
            for (size_t end; (end = pending.find('\r')) != std::string::npos;) {
                const std::string request = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                {
                    // Recorded before the answer is written, so a client that has its answer also
                    // finds its request in requests().
                    const std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                }
                if (const auto answer = answers_.find(request); answer != answers_.end())
                    (void)!::write(master_, answer->second.data(), answer->second.size());
            }
        }
    }

    std::map<std::string, std::string> answers_;
    int master_ = -1;
    std::string devicePath_;
    std::atomic<bool> stopping_ {false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread worker_;
};

} // namespace qn_sys_testing
