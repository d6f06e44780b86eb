#include "uni/limited_child.h"

#include "uni/cpu_time.h"
#include "uni/reserved_bytes.h"
#include "uni/stop_signals.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <new>
#include <cstdio>
#include <optional>
#include <system_error>

namespace uni {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// The child's stall is looked at this many times per stall time, so that it is ended soon after
// it has stalled that long.
constexpr int kStallLooks = 8;

// In a page shared with the child.
struct ChildPage {
    // The child waits until this process holds its process descriptor: ended sooner, it could
    // be collected by the system and its pid taken by another process.
    uint32_t go;
    // Written by the child as the work returns, for a parent that cannot collect it.
    uint32_t returned;
    int32_t status;
    int64_t cpu;
};

// glibc 2.36 declares pidfd_open and pidfd_send_signal without C linkage: its C++ callers
// cannot link them.
int openPidfd(pid_t process)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
}

void killByPidfd(int pidfd)
{
    ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

// The child's page, in the child.
ChildPage* childPage = nullptr;

long futex(uint32_t* word, int operation, uint32_t value)
{
    // Not FUTEX_PRIVATE_FLAG: the word is shared by two processes.
    return ::syscall(SYS_futex, word, operation, value, nullptr, nullptr, 0);
}

void giveGo(ChildPage& page)
{
    std::atomic_ref<uint32_t>(page.go).store(1, std::memory_order_release);
    futex(&page.go, FUTEX_WAKE, 1);
}

void awaitGo(ChildPage& page)
{
    while (std::atomic_ref<uint32_t>(page.go).load(std::memory_order_acquire) == 0)
        futex(&page.go, FUTEX_WAIT, 0);
}

// Whole seconds, past the parent's limit: the parent ends the child at its limit, this only
// where the parent could not.
rlim_t backstopSeconds(nanoseconds cpu)
{
    return static_cast<rlim_t>(std::max<long long>(std::chrono::ceil<std::chrono::seconds>(cpu).count(), 0)) + 1;
}

// Dies with the thread that forked it (that thread waits for the child, so with this process),
// and past its own processor-time limit. With soft and hard limit equal the system sends
// SIGKILL, which no handler copied from the parent can catch.
bool boundChild(pid_t parent, nanoseconds cpu)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        return false;
    rlimit limit {};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0)
        return false;
    const rlim_t seconds = std::min(backstopSeconds(cpu), limit.rlim_max);
    limit = {seconds, seconds};
    return ::setrlimit(RLIMIT_CPU, &limit) == 0;
}

// Every descriptor but the kept one.
bool closeDescriptors(int kept)
{
    if (kept < 0)
        return ::close_range(0, ~0U, 0) == 0;
    const auto keptNumber = static_cast<unsigned>(kept);
    return (keptNumber == 0 || ::close_range(0, keptNumber - 1, 0) == 0) &&
           ::close_range(keptNumber + 1, ~0U, 0) == 0;
}

[[noreturn]] void runChild(ChildWork work, void* context, const ChildLimits& limits, pid_t parent, ChildPage& page)
{
    // A child that cannot be bound, or that would hold this process's ports, connections and
    // locks, does not run. Its answer comes through shared memory, not through a descriptor
    // another process could hold.
    if (!boundChild(parent, limits.cpu) || !closeDescriptors(limits.kept)) {
        ::raise(SIGKILL);
        ::_exit(1);
    }
    // The process's own handlers would act for the node in a copy of it.
    const sigset_t stops = stopSignalSet();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&stops, signalNumber) == 1)
            ::sigaction(signalNumber, &byDefault, nullptr);
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    awaitGo(page);
    childPage = &page;
    endLimitedChild(work(context));
}

nanoseconds spentBy(const rusage& usage)
{
    const auto of = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// What the child has spent, and how long the thread that runs the work has run: the child's
// first thread, whose id is its pid. A sanitizer's own thread in the child keeps the process's
// clock moving while the work has stopped.
class ChildClocks {
public:
    // Before the child has its go: the thread's file then names this child even once its pid
    // is another's.
    explicit ChildClocks(pid_t child)
        : started_(Clock::now()), clocked_(::clock_getcpuclockid(child, &process_) == 0),
          workThread_(openSchedulerStatistics(child))
    {
    }
    ~ChildClocks()
    {
        if (workThread_ >= 0)
            ::close(workThread_);
    }
    ChildClocks(const ChildClocks&) = delete;
    ChildClocks& operator=(const ChildClocks&) = delete;

    // It cannot spend more processor time than the time that passes.
    nanoseconds spent() const { return clocked_ ? cpuTimeOn(process_) : Clock::now() - started_; }

    // Where the thread's time cannot be read, the process's.
    nanoseconds ran() const
    {
        char line[96];
        const ssize_t got = workThread_ >= 0 ? ::pread(workThread_, line, sizeof line, 0) : -1;
        unsigned long long ran = 0;
        if (got <= 0 || std::from_chars(line, line + got, ran).ec != std::errc())
            return spent();
        return nanoseconds(ran);
    }

private:
    static int openSchedulerStatistics(pid_t child)
    {
        char path[48];
        std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(child));
        return ::open(path, O_RDONLY | O_CLOEXEC);
    }

    Clock::time_point started_;
    clockid_t process_ {};
    bool clocked_;
    int workThread_;
};

// Until the child ended by itself or passed a limit: each wait lasts at most what is left of
// its processor time, and a stalled child is one whose work has not run for its stall time.
ChildRun::Outcome watch(const ChildClocks& clocks, int pidfd, const ChildLimits& limits, nanoseconds& seen)
{
    nanoseconds ran = clocks.ran();
    Clock::time_point moved = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        seen = std::max(seen, clocks.spent());
        const nanoseconds running = clocks.ran();
        if (running > ran) {
            ran = running;
            moved = now;
        }
        if (seen >= limits.cpu)
            return ChildRun::Outcome::pastCpu;
        if (now - moved >= limits.stalled)
            return ChildRun::Outcome::stalled;
        const nanoseconds left =
            std::min({limits.cpu - seen, limits.stalled - (now - moved), limits.stalled / kStallLooks});
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd ended {pidfd, POLLIN, 0};
        if (::poll(&ended, 1, static_cast<int>(std::max<decltype(milliseconds)>(milliseconds, 1))) > 0)
            return ChildRun::Outcome::ended;
    }
}

// The system's account of the child, false where the system collected it first.
bool collect(int pidfd, ChildRun& run)
{
    siginfo_t ended {};
    rusage usage {};
    long collected = 0;
    do {
        // glibc's waitid hands back no rusage.
        collected = ::syscall(SYS_waitid, P_PIDFD, pidfd, &ended, WEXITED, &usage);
    } while (collected < 0 && errno == EINTR);
    if (collected != 0 || ended.si_pid == 0)
        return false;
    run.cpu = spentBy(usage);
    if (run.outcome == ChildRun::Outcome::ended && ended.si_code == CLD_EXITED)
        run.status = ended.si_status;
    return true;
}

void endUnwatched(pid_t child)
{
    ::kill(child, SIGKILL);
    pid_t waited = 0;
    do {
        waited = ::waitpid(child, nullptr, 0);
    } while (waited < 0 && errno == EINTR);
}

} // namespace

void endLimitedChild(int status)
{
    status &= 0xff;
    childPage->status = status;
    childPage->cpu = cpuTimeOn(CLOCK_PROCESS_CPUTIME_ID).count();
    std::atomic_ref<uint32_t>(childPage->returned).store(1, std::memory_order_release);
    ::_exit(status);
}

ChildRun runLimitedChild(ChildWork work, void* context, const ChildLimits& limits)
{
    ChildRun run;
    std::optional<ReservedBytes> shared;
    try {
        shared.emplace(sizeof(ChildPage), ReservedSharing::withChildren);
    } catch (const std::bad_alloc&) {
        run.error = ENOMEM;
        return run;
    }
    ChildPage& page = *new (shared->data()) ChildPage {};
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
        runChild(work, context, limits, parent, page);
    if (child < 0) {
        run.error = errno;
        return run;
    }
    const int pidfd = openPidfd(child);
    if (pidfd < 0) {
        run.error = errno;
        endUnwatched(child);
        return run;
    }
    const ChildClocks clocks(child);
    giveGo(page);
    nanoseconds seen {0};
    run.outcome = watch(clocks, pidfd, limits, seen);
    if (run.outcome != ChildRun::Outcome::ended)
        killByPidfd(pidfd);
    if (!collect(pidfd, run)) {
        const bool returned = std::atomic_ref<uint32_t>(page.returned).load(std::memory_order_acquire) == 1;
        run.cpu = std::max(seen, returned ? nanoseconds(page.cpu) : nanoseconds(0));
        if (returned && run.outcome == ChildRun::Outcome::ended)
            run.status = page.status;
    }
    ::close(pidfd);
    return run;
}

} // namespace uni
