/*
 * Keeps a count of units under one mutex: post adds one and wakes a waiter, and the waits take one
 * only after seeing the count above zero, so it never goes negative.
 */
#include "uni/uni_thread/semaphore.h"

#include "uni/uni_result.h"

#include <algorithm>
#include <chrono>

namespace uni {

Semaphore::Semaphore(int32_t count) : count_(std::max(count, 0)) {}

void Semaphore::post()
{
    {
        std::lock_guard guard(lock_);
        ++count_;
    }
    available_.notify_one();
}

int32_t Semaphore::wait()
{
    std::unique_lock guard(lock_);
    available_.wait(guard, [this] { return count_ > 0; });
    --count_;
    return 0;
}

int32_t Semaphore::waitFor(int32_t milliseconds)
{
    // A negative time counts as 0: waitFor(-1) looks once and gives up, it does not wait without
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    std::unique_lock guard(lock_);
    if (!available_.wait_until(guard, deadline, [this] { return count_ > 0; }))
        return kUniTimeout;
    --count_;
    return 0;
}

int32_t Semaphore::tryWait()
{
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock() || count_ == 0)
        return kUniTimeout;
    --count_;
    return 0;
}

int32_t Semaphore::drain()
{
    while (tryWait() == 0) {
    }
    return kUniTimeout;
}

} // namespace uni
