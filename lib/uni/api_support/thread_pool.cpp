#include "uni/api_support/thread_pool.h"

#include "uni/channel_logger.h"
#include "uni/uni_thread/thread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <fmt/core.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

UNI_CHANNEL_LOGGER(UNI_THREAD)

namespace uni::thread {

namespace {
using Level = uni::log::UniLogSeverityLevel;
using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

// How long a worker that ran out of tasks keeps looking for more before it sleeps. A pool fed
// in passes (every board's samples, then the next pass) then keeps its workers awake, each on
// its core, from one pass to the next: a worker woken for every pass is placed anew by the
// scheduler, often on the core where another worker runs, and waits there while a core idles.
constexpr auto kIdleLook = std::chrono::milliseconds(1);
} // namespace

uint64_t usableCoreCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<uint64_t>(std::max(1, CPU_COUNT(&allowed)));
    // A mask wider than cpu_set_t: every processor of the machine.
    return std::max(1u, std::thread::hardware_concurrency());
}

struct ThreadPool::Impl {
    std::atomic<uint64_t> threadCount{0};
    std::string name;
    boost::asio::io_context queue;
    // While armed, the workers stay in serve() when the queue is empty.
    std::optional<WorkGuard> keepAlive{queue.get_executor()};
    // Set while it is not armed: an idle worker stops looking for tasks and leaves.
    std::atomic<bool> closing{false};
    std::unique_ptr<boost::thread_group> workers = std::make_unique<boost::thread_group>();
    std::atomic<int32_t> pending{0};
    // Tasks queued and not yet started; lets an idle worker look without taking the queue's lock.
    std::atomic<int32_t> queued{0};
    // While set, queued tasks are skipped but still counted down.
    std::atomic<bool> cancel{false};
    // A post tests the worker count and queues under this lock, and a resize changes the
    // count under it, so that no task is queued where no worker will run it.
    boost::mutex postLock;
    // Guards the count-down and the idle wait, so that no completion slips between the
    // test and the wait.
    boost::mutex mutex;
    boost::condition_variable idle;

    void waitIdle()
    {
        boost::unique_lock lock(mutex);
        while (pending.load() != 0)
            idle.wait(lock);
    }

    void setCount(uint64_t count)
    {
        boost::lock_guard lock(postLock);
        threadCount = count;
    }

    // From here on posts are ignored; what is queued already still runs.
    void closeForPosts()
    {
        boost::lock_guard lock(postLock);
        threadCount = 0;
        disarm();
    }

    void disarm()
    {
        closing = true;
        keepAlive.reset();
    }

    // Lets the queue drain, joins the workers and leaves the queue ready for new ones.
    void stopWorkers()
    {
        disarm();
        workers->join_all();
        workers = std::make_unique<boost::thread_group>();
        queue.restart();
        keepAlive.emplace(queue.get_executor());
        closing = false;
    }

    // A worker's life: the tasks as they come, looking for a while before sleeping, until the
    // queue is closed and drained.
    void serve()
    {
        for (;;) {
            if (queue.poll_one() != 0)
                continue;
            if (lookForTask())
                continue;
            if (queue.run_one() == 0)
                return;
        }
    }

    bool lookForTask()
    {
        const auto end = std::chrono::steady_clock::now() + kIdleLook;
        do {
            if (queued.load(std::memory_order_relaxed) > 0 && queue.poll_one() != 0)
                return true;
            // Whoever else is ready to run on this core goes first.
            std::this_thread::yield();
        } while (!closing.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < end);
        return false;
    }

    class TCompletedWrapper;
};

// The unit in the queue: the task, then the count-down, whatever the task did.
class ThreadPool::Impl::TCompletedWrapper {
public:
    TCompletedWrapper(std::function<void()> task, Impl* pool) : task_(std::move(task)), pool_(pool) {}

    void operator()()
    {
        --pool_->queued;
        if (!pool_->cancel.load())
            runTask();
        boost::lock_guard lock(pool_->mutex);
        // Every waiter, not one: a second waiter would otherwise sleep past the last task.
        if (--pool_->pending == 0)
            pool_->idle.notify_all();
    }

private:
    void runTask()
    {
        try {
            task_();
        } catch (const boost::thread_interrupted&) {
            unilogger_UNI_THREAD().log(Level::TRACE, "Thread pool '{}': task interrupted", pool_->name);
        } catch (const std::exception& e) {
            unilogger_UNI_THREAD().log(Level::ERROR, "Thread pool '{}': task exception {}", pool_->name, e.what());
        } catch (...) {
            unilogger_UNI_THREAD().log(Level::ERROR, "Thread pool '{}': task unknown exception", pool_->name);
        }
    }

    std::function<void()> task_;
    Impl* pool_;
};

ThreadPool::ThreadPool(const char* name) : impl_(std::make_unique<Impl>())
{
    impl_->name = name != nullptr ? std::string(name)
                                  : fmt::format("uniThreadPool<{}>", reinterpret_cast<uintptr_t>(this));
}

ThreadPool::ThreadPool(uint64_t count, const char* name) : ThreadPool(name)
{
    setThreadCount(count);
}

ThreadPool::~ThreadPool()
{
    boost::this_thread::disable_interruption noInterruption;
    impl_->disarm();
    impl_->workers->join_all();
    impl_->queue.stop();
}

bool ThreadPool::setThreadCount(uint64_t count)
{
    boost::this_thread::disable_interruption noInterruption;
    if (count == impl_->threadCount)
        return true;
    // The old workers drain the queue; a resize to other workers keeps taking posts meanwhile,
    // which the new workers run.
    if (impl_->threadCount != 0) {
        if (count == 0)
            impl_->closeForPosts();
        impl_->stopWorkers();
    }
    impl_->setCount(count);
    if (count != 0)
        start();
    return true;
}

void ThreadPool::start()
{
    const uint64_t count = impl_->threadCount;
    for (uint64_t i = 0; i < count; ++i) {
        // Throws boost::thread_resource_error; the workers made so far stay in the group.
        auto worker = std::make_unique<boost::thread>([pool = impl_.get()] { pool->serve(); });
        uni::Thread::setNativeThreadName(worker->native_handle(), fmt::format("{}-{}", impl_->name, i));
        impl_->workers->add_thread(worker.release());
    }
}

void ThreadPool::postTask(std::function<void()> task)
{
    boost::lock_guard lock(impl_->postLock);
    if (impl_->threadCount == 0)
        return;
    // Counted before it is queued, so that a waitIdle after this call always waits for it.
    ++impl_->pending;
    ++impl_->queued;
    boost::asio::post(impl_->queue, Impl::TCompletedWrapper(std::move(task), impl_.get()));
}

void ThreadPool::waitIdle()
{
    boost::this_thread::disable_interruption noInterruption;
    impl_->waitIdle();
}

bool ThreadPool::isRunning() const
{
    return impl_->threadCount != 0;
}

uint64_t ThreadPool::threadCount() const
{
    return impl_->threadCount;
}

int32_t ThreadPool::pendingCount() const
{
    return impl_->pending;
}

void ThreadPool::cancelPending()
{
    if (impl_->threadCount == 0)
        return;
    boost::this_thread::disable_interruption noInterruption;
    impl_->cancel = true;
    impl_->disarm();
    impl_->workers->interrupt_all();
    impl_->waitIdle();
    // The old workers are joined rather than left detached: one still inside run() when the
    // queue is restarted would serve it as an extra worker and outlive the pool.
    impl_->stopWorkers();
    impl_->cancel = false;
    start();
}

} // namespace uni::thread
