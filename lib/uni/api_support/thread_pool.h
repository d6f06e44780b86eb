#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace uni::thread {

// The processors this process may run on (its affinity mask, as taskset or a container sets
// it), at least 1. A pool of compute tasks sized above it only trades its workers' time slices.
uint64_t usableCoreCount();

// Runs short, independent tasks on a fixed number of named worker threads and lets the
// posting thread wait until all of them have finished. A worker that runs out of tasks keeps
// looking for new ones for a millisecond, giving way to any other thread ready on its core,
// before it sleeps.
//
// Resize, wait for and destroy a pool only from threads that are not its workers: a worker
// that waits for its own pool never returns. Posting may be done from any thread.
class ThreadPool {
public:
    // No workers yet; a null name gives "uniThreadPool<address>".
    explicit ThreadPool(const char* name = nullptr);
    ThreadPool(uint64_t count, const char* name = nullptr);
    // Every task already queued runs first.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Resizing a running pool lets the queue drain and joins the old workers first; 0 stops
    // it: tasks posted before run, later ones are ignored. Always true. Throws
    // boost::thread_resource_error when a worker cannot be created.
    bool setThreadCount(uint64_t count);

    // Queued, never run on the calling thread; ignored while the pool has no workers. The
    // task's result is discarded; an exception from it is logged and does not stop the pool.
    template <class F>
    void post(F task)
    {
        postTask(std::function<void()>(std::move(task)));
    }

    void waitIdle();
    bool isRunning() const;
    uint64_t threadCount() const;
    int32_t pendingCount() const;

    // Skips every queued task, interrupts the running ones at their next Boost interruption
    // point, waits until they have returned and starts the same number of workers again.
    void cancelPending();

private:
    struct Impl;

    void start();
    void postTask(std::function<void()> task);

    std::unique_ptr<Impl> impl_;
};

} // namespace uni::thread
