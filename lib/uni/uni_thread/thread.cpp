/*
 * Runs a body on a Boost thread and moves it through Idle, Starting, Running and Stopping.
 * start(), stop() and the destructor are serialised by controlMutex and take stateMutex after it,
 * an order that must be kept to avoid deadlock. The worker enters through threadEntry(), calls
 * run(), then sets Idle and raises endSignal under stateMutex. Its thread object can outlive the
 * run until a later start(), stop() or destruction disposes of it.
 */
#include "uni/uni_thread/thread.h"

#include "uni/channel_logger.h"

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <cerrno>
#include <sched.h>

#include <algorithm>

UNI_CHANNEL_LOGGER(UNI_THREAD)

namespace uni {
namespace {

using Level = log::UniLogSeverityLevel;
using StateLock = boost::unique_lock<boost::mutex>;

template <class... Args>
void trace(fmt::format_string<Args...> format, Args&&... args)
{
    unilogger_UNI_THREAD().log(Level::TRACE, format, std::forward<Args>(args)...);
}

// What a thread that would wait for its own end gets instead.
[[noreturn]] void refuseWaitingForItself(const char* what)
{
    boost::throw_exception(boost::thread_resource_error(
        static_cast<int>(boost::system::errc::resource_deadlock_would_occur), what));
}

constexpr auto kStopWait = boost::chrono::milliseconds(500);
constexpr auto kCleanupWait = boost::chrono::milliseconds(500);

} // namespace

struct Thread::Sync {
    // Guards name_, worker and generation_, and the changes of state_ except the worker's step
    // from Starting to Running.
    boost::mutex stateMutex;
    boost::mutex controlMutex;
    boost::condition_variable_any endSignal;
    std::unique_ptr<boost::thread> worker;
};

Thread::Thread(std::string name, bool catchExceptions)
    : sync_(std::make_unique<Sync>()), name_(std::move(name)), catchExceptions_(catchExceptions)
{
}

Thread::~Thread()
{
    // Destruction must not be cut short by an interruption of the destroying thread.
    boost::this_thread::disable_interruption noInterruption;
    try {
        boost::unique_lock control(sync_->controlMutex);
        StateLock lock(sync_->stateMutex);
        // The derived part is already destroyed, so onStopRequest() reaches this class's own
        // version from here. A derived class whose hook must run has to call stop() in its own
        // destructor.
        cleanupThread(lock);
    } catch (...) {
    }
    if (sync_->worker && sync_->worker->joinable())
        sync_->worker->detach();
}

// For callers without the state lock, such as the worker. Code that holds it reads name_ directly,
// because the mutex is not recursive.
std::string Thread::currentName() const
{
    boost::lock_guard lock(sync_->stateMutex);
    return name_;
}

// Caller holds the state lock.
std::string Thread::workerIdText() const
{
    if (!sync_->worker || !sync_->worker->joinable())
        return "{Not-any-thread}";
    return fmt::format("{:x}", static_cast<unsigned long>(sync_->worker->native_handle()));
}

void Thread::start()
{
    boost::unique_lock control(sync_->controlMutex);
    StateLock lock(sync_->stateMutex);
    if (state_ != Idle) {
        unilogger_UNI_THREAD().log(Level::WARNING, "Thread '{}' already running", name_);
        return;
    }
    cleanupThread(lock);
    state_ = Starting;
    ++generation_;
    trace("Starting thread '{}'...", name_);
    try {
        // The state lock is held until worker is assigned. The new thread needs that lock to read
        // its name before run(), so the body finds worker set, for example in isCurrentThread().
        sync_->worker = std::make_unique<boost::thread>([this] { threadEntry(); });
    } catch (...) {
        // No worker will ever move the state on: leave the object startable again.
        state_ = Idle;
        throw;
    }
}

void Thread::threadEntry()
{
    int32_t expected = Starting;
    // Fails when stop() has already turned Starting into Stopping; the body is then skipped and
    // the thread goes straight to Idle.
    if (state_.compare_exchange_strong(expected, Running)) {
        try {
            setNativeThreadName(::pthread_self(), currentName());
            trace("Thread '{}': starting execution...", currentName());
            run();
            trace("Thread '{}': execution ended", currentName());
        } catch (const boost::thread_interrupted&) {
            // boost::thread_interrupted does not derive from std::exception, hence its own clause;
            // it is absorbed whatever catchExceptions_ says.
            trace("Thread '{}': interrupted", currentName());
        } catch (const std::exception& e) {
            if (!catchExceptions_)
                throw;
            unilogger_UNI_THREAD().log(Level::ERROR, "Thread '{}': exception {}", currentName(), e.what());
        } catch (...) {
            if (!catchExceptions_)
                throw;
            unilogger_UNI_THREAD().log(Level::ERROR, "Thread '{}': unknown exception ", currentName());
        }
    }
    // Notified under the lock: once a waiter sees Idle, this thread no longer touches the object.
    boost::lock_guard lock(sync_->stateMutex);
    state_ = Idle;
    sync_->endSignal.notify_all();
}

void Thread::stop()
{
    // Before the control lock: another thread stopping this one holds it until the body ends.
    if (isCurrentThread())
        refuseWaitingForItself("boost thread: trying to stop itself");
    boost::unique_lock control(sync_->controlMutex);
    StateLock lock(sync_->stateMutex);
    if (!sync_->worker) {
        trace("Thread '{}' already stopped", name_);
        return;
    }
    const std::string id = workerIdText();
    switch (state_.load()) {
    case Starting:
    case Running:
        trace("Stopping and joining thread '{}' ({})...", name_, id);
        state_ = Stopping;
        // The hook runs under both locks, so an override must not call methods that take either
        // one.
        onStopRequest();
        try {
            auto joinLimit = boost::chrono::milliseconds(1);
            // try_join_for() keeps the state lock, which the worker needs in order to finish, so
            // attempts are short. The timed wait below releases the lock; an early or spurious
            // wake-up merely leads to another attempt.
            while (!sync_->worker->try_join_for(joinLimit)) {
                joinLimit = boost::chrono::milliseconds(10);
                trace("Waiting for terminating thread '{}' ({})...", name_, id);
                sync_->endSignal.wait_until(lock, boost::chrono::steady_clock::now() + kStopWait);
            }
            sync_->worker.reset();
            state_ = Idle;
        } catch (const boost::thread_interrupted&) {
            // The worker may still be running, so it is kept and the state is not forced to Idle;
            // a later stop() can wait for the real end.
            trace("Waiting for terminating thread '{}' ({}) interrupted.", name_, id);
        }
        break;
    case Idle:
        trace("Joining thread '{}' ({})...", name_, id);
        // Idle is set under the state lock, which is held here, so the worker no longer needs it
        // and this join is short.
        if (sync_->worker->joinable())
            sync_->worker->join();
        sync_->worker.reset();
        break;
    case Stopping:
        trace("Waiting for terminating thread '{}' ({})...", name_, id);
        // Reached after an interrupted stop(). The thread object is kept here and joined by the
        // next start(), stop() or destruction.
        sync_->endSignal.wait(lock, [this] { return state_ != Stopping; });
        break;
    }
    trace("Stopped thread '{}' ({})", name_, id);
}

// Disposes of a worker left from an earlier run; the caller holds both locks.
template <class Lock>
void Thread::cleanupThread(Lock& lock)
{
    if (!sync_->worker)
        return;
    trace("Cleanup of thread '{}' ({})", name_, workerIdText());
    const auto ended = [this] { return state_ == Idle; };
    // start() calls this only when Idle, so this branch serves the destructor.
    if (state_ != Idle) {
        state_ = Stopping;
        onStopRequest();
        trace("Cleanup of thread '{}': waiting", name_);
        if (sync_->endSignal.wait_until(lock, boost::chrono::steady_clock::now() + kCleanupWait, ended)) {
            trace("Cleanup of thread '{}': joining", name_);
        } else {
            trace("Cleanup of thread '{}': interrupting", name_);
            sync_->worker->interrupt();
            trace("Cleanup of thread '{}': waiting", name_);
            sync_->endSignal.wait_until(lock, boost::chrono::steady_clock::now() + kCleanupWait, ended);
        }
    }
    // A worker whose body has returned is only leaving its thread function: joining it is
    // quick and makes sure it is gone before the object may be.
    if (ended() && sync_->worker->joinable())
        sync_->worker->join();
    // Still joinable only when the body outlasted both waits, about one second in all.
    if (sync_->worker->joinable())
        sync_->worker->detach();
    sync_->worker.reset();
}

bool Thread::setPriority(int32_t priority)
{
    // Holding the lock keeps worker from being reset while its handle is in use.
    boost::lock_guard lock(sync_->stateMutex);
    if (!sync_->worker || !sync_->worker->joinable())
        return false;
    const pthread_t handle = sync_->worker->native_handle();
    int policy = 0;
    sched_param param{};
    if (::pthread_getschedparam(handle, &policy, &param) != 0)
        return false;
    param.sched_priority = std::clamp(priority, ::sched_get_priority_min(policy), ::sched_get_priority_max(policy));
    const int rc = ::pthread_setschedparam(handle, policy, &param);
    if (rc == EPERM) {
        unilogger_UNI_THREAD().log(Level::ERROR, "Thread '{}': not allowed to change priority", name_);
        return false;
    }
    if (rc == EINVAL) {
        unilogger_UNI_THREAD().log(Level::ERROR, "Thread '{}': priority {} not valid", name_, param.sched_priority);
        return false;
    }
    return rc == 0;
}

void Thread::setName(const std::string& name)
{
    boost::lock_guard lock(sync_->stateMutex);
    name_ = name;
    if (sync_->worker && sync_->worker->joinable())
        setNativeThreadName(sync_->worker->native_handle(), name_);
}

bool Thread::isCurrentThread() const
{
    boost::lock_guard lock(sync_->stateMutex);
    return sync_->worker && sync_->worker->get_id() == boost::this_thread::get_id();
}

void Thread::interrupt()
{
    boost::lock_guard lock(sync_->stateMutex);
    if (sync_->worker)
        sync_->worker->interrupt();
}

void Thread::join()
{
    StateLock lock(sync_->stateMutex);
    if (!sync_->worker)
        return;
    if (sync_->worker->get_id() == boost::this_thread::get_id())
        refuseWaitingForItself("boost thread: trying joining itself");
    // Waits on the end signal rather than holding a lock across the join, so that a stop
    // from another thread can still make the body return.
    const uint64_t generation = generation_;
    // The generation covers a quick restart: if run 4 ends and start() sets Starting with
    // generation 5 before this thread wakes, 5 != 4 still lets it return.
    sync_->endSignal.wait(lock, [&] { return state_ == Idle || generation_ != generation; });
}

void Thread::setNativeThreadName(pthread_t handle, const std::string& name)
{
    // Linux rejects names longer than 15 characters, so a failure is retried with the first 15.
    if (::pthread_setname_np(handle, name.c_str()) != 0)
        ::pthread_setname_np(handle, name.substr(0, 15).c_str());
}

} // namespace uni
