#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace qn_testing {

// Opens the FIFO's writing end should a reader of it still wait when the bound has passed, and
// closes it again, which ends the reader's wait: a test of "a FIFO is never waited for" then
// fails instead of holding its program for ever. Gone (or done()) before the bound, it does
// nothing.
class FifoReleaseGuard {
public:
    explicit FifoReleaseGuard(std::filesystem::path fifo, std::chrono::seconds bound = std::chrono::seconds(30))
        : guard_([fifo = std::move(fifo), bound, finished = finished_.get_future()] {
              if (finished.wait_for(bound) == std::future_status::ready)
                  return;
              const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (writer >= 0)
                  ::close(writer);
          })
    {
    }
    ~FifoReleaseGuard() { done(); }
    FifoReleaseGuard(const FifoReleaseGuard&) = delete;
    FifoReleaseGuard& operator=(const FifoReleaseGuard&) = delete;

    void done()
    {
        if (!guard_.joinable())
            return;
        finished_.set_value();
        guard_.join();
    }

private:
    std::promise<void> finished_;
    std::thread guard_;
};

} // namespace qn_testing
