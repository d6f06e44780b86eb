#pragma once

// Work whose cost is known only once it is done, run in a child process, a copy of this one
// made by fork, so that it can be stopped where it passes its limit: the child is ended once it
// has spent its processor time, or its wall time should it stop running, and it is always
// collected, so that nothing of it stays behind.
//
// Only the calling thread goes on in the child, and every lock another thread held at the fork
// stays held there: the work takes no lock and calls no allocator another thread may have been
// in (no malloc, no logging), it touches memory of its own and the document or data it was
// given, and hands its results back through bytes shared with this process
// (ReservedSharing::withChildren). The child ends with the work's return value as its status,
// without this process's exit handlers; the stop signals end it as a process that handles none.

#include <chrono>

namespace uni {

struct ChildLimits {
    std::chrono::nanoseconds cpu;
    std::chrono::nanoseconds wall;
};

struct ChildRun {
    enum class Outcome {
        ended,      // by itself: its status, or a signal it got
        pastCpu,    // ended at its processor time
        pastWall,   // ended at its wall time
        notStarted, // no pipe or no fork: `error`
    };
    Outcome outcome = Outcome::notStarted;
    // The work's return value; -1 where a signal ended the child.
    int status = -1;
    // What the child spent, as the system accounts it once it is collected.
    std::chrono::nanoseconds cpu {0};
    int error = 0;
};

using ChildWork = int (*)(void* context);

ChildRun runLimitedChild(ChildWork work, void* context, const ChildLimits& limits);

template <typename Work> ChildRun runLimitedChild(Work& work, const ChildLimits& limits)
{
    return runLimitedChild([](void* context) { return (*static_cast<Work*>(context))(); }, &work, limits);
}

} // namespace uni
