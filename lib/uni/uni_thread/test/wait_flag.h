#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qn_test {

// A one-way signal between test threads whose wait is bounded, so that a broken
// implementation fails the test instead of hanging it.
class WaitFlag {
public:
    void set()
    {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        cv_.notify_all();
    }

    bool isSet() const
    {
        std::lock_guard lock(mutex_);
        return set_;
    }

    bool waitFor(std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return set_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool set_ = false;
};

} // namespace qn_test
