#pragma once

// Work whose cost is known only once it is done, run in a child process, a copy of this one
// made by fork, so that it can be stopped where it passes its limit: the child is ended once it
// has spent its processor time, or once it has stopped running (the work's thread gets no
// processor time) for its stall time, and it is always collected where this process can, so
// that nothing of it stays behind.
//
// The child outlives neither this process nor its limit, and holds none of its descriptors:
// it is killed when the thread that started it ends (with this process, killed or crashed), it
// carries a processor-time limit of its own a little past `cpu` should this process fail to
// end it, and it closes every descriptor but the one the work is given before the work starts
// (no port, connection or lock stays held by it). This process watches the child itself (a
// process descriptor), so a child forked by another thread of the program meanwhile delays
// nothing.
//
// Only the calling thread goes on in the child, and every lock another thread held at the fork
// stays held there: the work takes no lock and calls no allocator another thread may have been
// in (no malloc, no logging), it touches memory of its own and the document or data it was
// given, and hands its results back through bytes shared with this process
// (ReservedSharing::withChildren) or the memory file it is given. The child ends with the work's
// return value as its status, without this process's exit handlers; the stop signals end it as a
// process that handles none.

#include <chrono>

namespace uni {

struct ChildLimits {
    std::chrono::nanoseconds cpu;
    // How long the child may go without running (a lock another thread held at the fork);
    // waiting for a busy processor is running.
    std::chrono::nanoseconds stalled;
    // The one descriptor the work is given (an anonymous memory file it answers in), kept open in
    // the child; -1 for none.
    int kept = -1;
};

struct ChildRun {
    enum class Outcome {
        ended,      // by itself: its status, or a signal it got
        pastCpu,    // ended at its processor time
        stalled,    // ended once it had not run for its stall time
        notStarted, // no process descriptor or no fork: `error`
    };
    Outcome outcome = Outcome::notStarted;
    // The work's return value, as an exit status holds it (0 to 255); -1 where a signal ended
    // the child.
    int status = -1;
    // What the child spent, as the system accounts it once it is collected. Where the system
    // collects it instead (a program that ignores SIGCHLD, or reaps every child itself): what
    // the child read of its own clock as the work returned, or this process's last reading of
    // the child's clock, whichever is more.
    std::chrono::nanoseconds cpu {0};
    int error = 0;
};

using ChildWork = int (*)(void* context);

ChildRun runLimitedChild(ChildWork work, void* context, const ChildLimits& limits);

// In the child, from anywhere within the work (deep in a library that cannot return): ends it
// as the work's return of `status` would.
[[noreturn]] void endLimitedChild(int status);

template <typename Work> ChildRun runLimitedChild(Work& work, const ChildLimits& limits)
{
    return runLimitedChild([](void* context) { return (*static_cast<Work*>(context))(); }, &work, limits);
}

} // namespace uni
