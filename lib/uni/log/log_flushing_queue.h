#pragma once

// Shared by the sources and tests of this folder only: it carries Boost.Log.

#include "uni/log/log_file_backend.h"

#include <boost/log/core/record_view.hpp>
#include <boost/shared_ptr.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace uni::log_internal {

// The record queue of the asynchronous file sink (its queueing strategy): first in, first
// out and unbounded, as Boost.Log's own, except that the feeding thread's wait for the next
// record ends when the file's deferred flush falls due, so that the last records before a
// quiet spell reach the file within the delay, flushed by the feeding thread itself.
// Lock order: the queue's lock before the back end's.
class FlushingFifoQueue {
public:
    // The back end whose deferred flush the feeding thread keeps; none: it only waits.
    void keepFlushed(boost::shared_ptr<LogFileBackend> backend)
    {
        std::lock_guard hold(lock_);
        backend_ = std::move(backend);
    }

protected:
    FlushingFifoQueue() = default;
    template <class Args>
    explicit FlushingFifoQueue(const Args&)
    {
    }

    void enqueue(const boost::log::record_view& record)
    {
        {
            std::lock_guard hold(lock_);
            records_.push_back(record);
        }
        changed_.notify_one();
    }
    bool try_enqueue(const boost::log::record_view& record)
    {
        enqueue(record);
        return true;
    }
    bool try_dequeue_ready(boost::log::record_view& record) { return try_dequeue(record); }
    bool try_dequeue(boost::log::record_view& record)
    {
        std::lock_guard hold(lock_);
        return popLocked(record);
    }

    // Blocks until a record comes (true) or the front end interrupts the wait (false).
    bool dequeue_ready(boost::log::record_view& record)
    {
        std::unique_lock hold(lock_);
        for (;;) {
            if (popLocked(record))
                return true;
            if (interrupted_) {
                interrupted_ = false;
                return false;
            }
            const boost::shared_ptr<LogFileBackend> backend = backend_;
            const auto due = backend ? backend->flushDue() : std::nullopt;
            if (!due) {
                changed_.wait(hold);
            } else if (changed_.wait_until(hold, *due) == std::cv_status::timeout) {
                hold.unlock(); // a flush may take a while: logging threads go on queueing
                backend->flushIfDue();
                hold.lock();
            }
        }
    }

    void interrupt_dequeue()
    {
        {
            std::lock_guard hold(lock_);
            interrupted_ = true;
        }
        changed_.notify_one();
    }

private:
    bool popLocked(boost::log::record_view& record)
    {
        if (records_.empty())
            return false;
        record = std::move(records_.front());
        records_.pop_front();
        return true;
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<boost::log::record_view> records_;
    bool interrupted_ = false;
    boost::shared_ptr<LogFileBackend> backend_;
};

} // namespace uni::log_internal
