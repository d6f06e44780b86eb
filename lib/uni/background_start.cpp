#include "uni/background_start.h"

#include "uni/process_time.h"
#include "uni/safe_file_writer.h"
#include "uni/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace uni {
namespace {

constexpr int kForkAttempts = 4;
// How often the starting process looks whether the daemon ended while it waits.
constexpr int kPollSliceMs = 50;
constexpr size_t kPidFileBytes = 32;

using Clock = std::chrono::steady_clock;

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGTERM";
    }
}

void say(const std::string& program, const std::string& text)
{
    const std::string line = program + ": " + text + "\n";
    (void)writeAll(STDERR_FILENO, line.data(), line.size());
}

// One piece of the daemon's standard error copied to ours; false once the pipe ended.
bool forward(int errors)
{
    char buffer[4096];
    const ssize_t length = ::read(errors, buffer, sizeof buffer);
    if (length > 0)
        (void)writeAll(STDERR_FILENO, buffer, static_cast<size_t>(length));
    return length > 0 || (length < 0 && errno == EINTR);
}

// What the daemon wrote before it ended or served, without waiting for the pipe's end: a
// process it started may still hold the pipe.
void drain(int errors)
{
    (void)::fcntl(errors, F_SETFL, ::fcntl(errors, F_GETFL) | O_NONBLOCK);
    while (forward(errors)) {
    }
}

[[noreturn]] void finish(int status)
{
    std::fflush(nullptr);
    // Nothing of this process is torn down: what it holds, the daemon goes on holding.
    ::_exit(status);
}

// The starting process's status for a daemon that ended before it served; never 0.
int endedBeforeServing(const std::string& program, pid_t daemon, int status)
{
    if (WIFSIGNALED(status)) {
        const int signalNumber = WTERMSIG(status);
        say(program, fmt::format("not started: process {} ended by signal {} ({}) before it served", daemon,
                                 signalNumber, ::strsignal(signalNumber)));
        return 128 + signalNumber;
    }
    const int code = WEXITSTATUS(status);
    say(program, fmt::format("not started: process {} ended with status {} before it served", daemon, code));
    return code != 0 ? code : 1;
}

} // namespace

BackgroundStart::BackgroundStart(Settings settings) : settings_(std::move(settings)) {}

BackgroundStart::~BackgroundStart()
{
    if (ready_ >= 0)
        ::close(ready_);
    if (!pidFileWritten_)
        return;
    // Another start of the program may have written its own since.
    std::string content;
    if (!readFileSafely(settings_.pidFile, kPidFileBytes, content) && content == fmt::format("{}\n", ::getpid()))
        ::unlink(settings_.pidFile.c_str());
}

bool BackgroundStart::daemonize()
{
    int errors[2];
    int ready[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ::close(errors[0]);
        ::close(errors[1]);
        return false;
    }
    // Lines still buffered would be written twice, once by each process.
    std::fflush(nullptr);
    // A stop signal while the fork is made waits for the starting process's handler. One that
    // came before is the starting process's: the fork would copy its record into the daemon,
    // which would end at once.
    const sigset_t stops = stopSignalSet();
    sigset_t signalMask;
    ::pthread_sigmask(SIG_BLOCK, &stops, &signalMask);
    const int stoppedBefore = takeStopSignal();
    pid_t child = -1;
    for (int attempt = 1; attempt <= kForkAttempts; ++attempt) {
        child = ::fork();
        if (child >= 0)
            break;
        sleepMs(1000);
    }
    if (child < 0) {
        if (stoppedBefore != 0)
            recordStopSignal(stoppedBefore);
        ::pthread_sigmask(SIG_SETMASK, &signalMask, nullptr);
        for (const int end : {errors[0], errors[1], ready[0], ready[1]})
            ::close(end);
        return false;
    }
    if (child == 0) {
        ::pthread_sigmask(SIG_SETMASK, &signalMask, nullptr);
        ::dup2(errors[1], STDERR_FILENO);
        if (errors[1] != STDERR_FILENO)
            ::close(errors[1]);
        ::close(errors[0]);
        ::close(ready[0]);
        ready_ = ready[1];
        ::setsid();
        return true;
    }
    ::close(errors[1]);
    ::close(ready[1]);
    // In the starting process a SIGINT or SIGTERM is passed on to the daemon, which the
    // terminal's own signals do not reach in its session; an ignored one stays ignored, as the
    // daemon's. A hang-up ends the starting process alone: the daemon outlives the terminal or
    // session that closed.
    catchStopSignals();
    releaseHangUp();
    ::pthread_sigmask(SIG_SETMASK, &signalMask, nullptr);
    superviseStart(child, errors[0], ready[0], stoppedBefore);
}

void BackgroundStart::serving()
{
    if (ready_ < 0)
        return;
    writePidFile();
    // Nobody reads the pipe once the starting process ended.
    if (::dup2(STDIN_FILENO, STDERR_FILENO) < 0) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    const char served = 1;
    (void)writeAll(ready_, &served, 1);
    ::close(ready_);
    ready_ = -1;
}

void BackgroundStart::writePidFile()
{
    if (settings_.pidFile.empty())
        return;
    const std::error_code failed = writeFileSafely(settings_.pidFile, fmt::format("{}\n", ::getpid()), kSharedFileMode);
    if (failed) {
        say(settings_.program, fmt::format("no pid file: cannot write {}: {}", settings_.pidFile, failed.message()));
        return;
    }
    pidFileWritten_ = true;
}

void BackgroundStart::superviseStart(pid_t daemon, int errors, int ready, int stoppedBefore) const
{
    pollfd watched[2] = {{errors, POLLIN, 0}, {ready, POLLIN, 0}};
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(settings_.servingWaitMs);
    int stopSignal = 0;   // the signal the daemon was stopped with; 0 while it was not
    int interrupted = 0;  // that signal, when it had reached the starting process
    for (;;) {
        const int signalNumber = stoppedBefore != 0 ? std::exchange(stoppedBefore, 0) : takeStopSignal();
        if (signalNumber != 0) {
            ::kill(daemon, signalNumber);
            if (stopSignal == 0) {
                say(settings_.program, fmt::format("not started: signal {} ({}) before process {} served; stopping it",
                                                   signalNumber, ::strsignal(signalNumber), daemon));
                interrupted = signalNumber;
                stopSignal = signalNumber;
                deadline = Clock::now() + std::chrono::milliseconds(settings_.stopWaitMs);
            }
        }
        if (::poll(watched, 2, kPollSliceMs) > 0) {
            if (watched[0].revents != 0 && !forward(errors))
                watched[0].fd = -1;
            if (watched[1].revents != 0) {
                char served = 0;
                const ssize_t length = ::read(ready, &served, 1);
                if (length == 1 && stopSignal == 0) {
                    drain(errors);
                    finish(0);
                }
                if (length == 0)
                    watched[1].fd = -1;  // the daemon is ending
            }
        }
        // A start that a signal ended reports it as that signal would have.
        const int stoppedStatus = interrupted != 0 ? 128 + interrupted : 1;
        int status = 0;
        if (::waitpid(daemon, &status, WNOHANG) == daemon) {
            drain(errors);
            finish(stopSignal != 0 ? stoppedStatus : endedBeforeServing(settings_.program, daemon, status));
        }
        if (Clock::now() < deadline)
            continue;
        if (stopSignal == 0) {
            say(settings_.program, fmt::format("not started: process {} does not serve after {:g} s; stopping it",
                                               daemon, settings_.servingWaitMs / 1000.0));
            ::kill(daemon, SIGTERM);
            stopSignal = SIGTERM;
            deadline = Clock::now() + std::chrono::milliseconds(settings_.stopWaitMs);
            continue;
        }
        say(settings_.program, fmt::format("process {} did not end {:g} s after {}; killing it", daemon,
                                           settings_.stopWaitMs / 1000.0, signalName(stopSignal)));
        ::kill(daemon, SIGKILL);
        ::waitpid(daemon, &status, 0);
        drain(errors);
        finish(stoppedStatus);
    }
}

} // namespace uni
