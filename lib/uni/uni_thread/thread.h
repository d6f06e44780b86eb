#pragma once

#include "uni/non_copyable.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace uni {

// Base of every long-running worker object: owns one interruptible worker thread, names it,
// serialises start and stop and logs every step to the channel "UNI_THREAD".
//
// A subclass supplies run() and, where run() blocks, onStopRequest() to make it return.
// Every subclass must call stop() in its own destructor: by the time ~Thread runs the
// subclass is gone, so only the base onStopRequest() (which does nothing) can be reached.
//
// Lock order: the control lock (start, stop, destruction) before the state lock. The stop
// hook is called with both held, so it must neither start nor stop this object.
class Thread : private NonCopyable {
public:
    enum State : int32_t { Idle = 0, Starting = 1, Running = 2, Stopping = 3 };

    // Starts nothing. A failure to create the locks throws boost::thread_resource_error.
    Thread(std::string name, bool catchExceptions);
    virtual ~Thread();

    // Throws boost::thread_resource_error when no thread can be created.
    void start();
    // Returns when the worker has ended, or when the calling thread was interrupted while
    // waiting for it. Called from the worker itself it throws boost::thread_resource_error.
    void stop();

    // Clamps to the range of the worker's scheduling policy; false without a worker or when
    // the system refuses.
    bool setPriority(int32_t priority);
    void setName(const std::string& name);
    bool isCurrentThread() const;
    // Takes effect at the worker's next Boost interruption point.
    void interrupt();
    // Waits for the body to end; from the worker itself throws boost::thread_resource_error.
    void join();

    bool catchExceptions() const { return catchExceptions_; }

    // Names longer than the system allows (15 characters) are cut to fit.
    static void setNativeThreadName(pthread_t handle, const std::string& name);

protected:
    virtual void run() = 0;
    virtual void onStopRequest() {}

    State threadState() const { return static_cast<State>(state_.load()); }

private:
    struct Sync;

    void threadEntry();
    template <class Lock>
    void cleanupThread(Lock& lock);
    std::string currentName() const;
    std::string workerIdText() const;

    std::atomic<int32_t> state_{Idle};
    std::unique_ptr<Sync> sync_;
    std::string name_;
    // Counts starts, so that join() tells the worker it waits for from a later one.
    uint64_t generation_ = 0;
    const bool catchExceptions_;
};

} // namespace uni
