#include "uni/limited_child.h"

#include "uni/cpu_time.h"
#include "uni/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace uni {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

[[noreturn]] void runChild(ChildWork work, void* context, int readEnd)
{
    ::close(readEnd);
    // The process's own handlers would act for the node in a copy of it.
    const sigset_t stops = stopSignalSet();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&stops, signalNumber) == 1)
            ::sigaction(signalNumber, &byDefault, nullptr);
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    // The pipe's write end stays open until the child ends: its close tells the parent.
    ::_exit(work(context));
}

nanoseconds spentBy(const rusage& usage)
{
    const auto of = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// Until the child ended by itself or passed a limit; it cannot spend more processor time than
// the time that passes, so the wait lasts what is left of the nearer limit.
ChildRun::Outcome watch(pid_t child, int readEnd, const ChildLimits& limits)
{
    clockid_t clock {};
    const bool clocked = ::clock_getcpuclockid(child, &clock) == 0;
    const Clock::time_point started = Clock::now();
    for (;;) {
        const nanoseconds spent = clocked ? cpuTimeOn(clock) : Clock::now() - started;
        const nanoseconds waited = Clock::now() - started;
        if (spent >= limits.cpu)
            return ChildRun::Outcome::pastCpu;
        if (waited >= limits.wall)
            return ChildRun::Outcome::pastWall;
        const nanoseconds left = std::min(limits.cpu - spent, limits.wall - waited);
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd ended {readEnd, POLLIN, 0};
        const int ready = ::poll(&ended, 1, static_cast<int>(std::max<decltype(milliseconds)>(milliseconds, 1)));
        if (ready > 0)
            return ChildRun::Outcome::ended;
    }
}

} // namespace

ChildRun runLimitedChild(ChildWork work, void* context, const ChildLimits& limits)
{
    ChildRun run;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        run.error = errno;
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0)
        runChild(work, context, ends[0]);
    const int forkError = errno;
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        run.error = forkError;
        return run;
    }
    run.outcome = watch(child, ends[0], limits);
    ::close(ends[0]);
    if (run.outcome != ChildRun::Outcome::ended)
        ::kill(child, SIGKILL);
    int status = 0;
    rusage usage {};
    pid_t waited = 0;
    do {
        waited = ::wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    // A process that ignores SIGCHLD has its children collected by the system, unaccounted.
    if (waited == child) {
        run.cpu = spentBy(usage);
        if (run.outcome == ChildRun::Outcome::ended && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    return run;
}

} // namespace uni
