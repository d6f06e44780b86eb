/*
 * Runs a program with its standard input from /dev/null and collects its standard output through a
 * pipe. The parent reads until the pipe ends, then reaps the child and turns its wait status into
 * the result. A positive time limit is one deadline over both phases, and a child that passes it
 * is killed and still reaped.
 */
#include "uni/command_runner.h"

#include "uni/spawn_attributes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace uni {

namespace {

class SpawnActions {
public:
    // Only a list that was initialised may be destroyed, so the outcome is kept for the
    // destructor.
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions()
    {
        if (ok_)
            ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_ {};
    bool ok_ = false;
};

CommandResult finish(CommandResult& result, int status)
{
    if (WIFSIGNALED(status))
        result.signalled = true;
    else if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    return result;
}

} // namespace

CommandResult SpawnCommandRunner::run(const std::vector<std::string>& argv)
{
    CommandResult result;
    if (argv.empty())
        return result;

    int pipeEnds[2];
    // Close-on-exec keeps both ends out of the program; the copy that dup2 makes on standard
    // output does not carry the flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;

    SpawnActions actions;
    const SpawnAttributes attributes;
    if (!actions.ok() || attributes.get() == nullptr
        || ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0
        || ::posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[1], STDOUT_FILENO) != 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return result;
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the strings of argv, which must stay unchanged until the spawn call
    // returns.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t child = -1;
    // The parent's write end is closed straight afterwards, because read reports no end of output
    // while it is open.
    const int spawned = ::posix_spawnp(&child, args[0], actions.get(), attributes.get(), args.data(), environ);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeLimit_;
    std::array<char, 4096> part;
    for (;;) {
        if (timeLimit_.count() > 0) {
            // Worked out anew in each round, so neither output nor an interrupted poll extends the
            // limit. Less than a millisecond left rounds to 0 and counts as expired.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd readable {pipeEnds[0], POLLIN, 0};
            const int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                ::kill(child, SIGKILL);
                result.timedOut = true;
                break;
            }
        }
        const ssize_t got = ::read(pipeEnds[0], part.data(), part.size());
        if (got > 0) {
            // Output beyond kMaxOutput is read and dropped, since a child facing a full pipe would
            // block. With room for 100 bytes, a read of 4096 appends 100.
            const size_t room = kMaxOutput - result.output.size();
            result.output.append(part.data(), std::min(room, static_cast<size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(pipeEnds[0]);

    int status = 0;
    pid_t waited = 0;
    // A program that closed its output may still run: the limit holds until it ends.
    if (timeLimit_.count() > 0 && !result.timedOut) {
        // waitpid takes no time limit, so the child is polled about every millisecond.
        while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            ::usleep(1000);
        if (waited == 0) {
            ::kill(child, SIGKILL);
            result.timedOut = true;
        }
    }
    // The poll has already reaped the child here; waiting for it again would fail.
    if (waited == child) {
        result.started = true;
        return finish(result, status);
    }
    // Reached without a time limit or after a kill, so this wait may block.
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child)
        return result;

    result.started = true;
    return finish(result, status);
}

} // namespace uni
