#include "uni/command_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

extern char** environ;

namespace uni {

namespace {

class SpawnActions {
public:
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

} // namespace

CommandResult SpawnCommandRunner::run(const std::vector<std::string>& argv)
{
    CommandResult result;
    if (argv.empty())
        return result;

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;

    SpawnActions actions;
    if (!actions.ok() || ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0
        || ::posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[1], STDOUT_FILENO) != 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return result;
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, args[0], actions.get(), nullptr, args.data(), environ);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }

    std::array<char, 4096> part;
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], part.data(), part.size());
        if (got > 0) {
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
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child)
        return result;

    result.started = true;
    if (WIFSIGNALED(status)) {
        result.signalled = true;
    } else if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    }
    return result;
}

} // namespace uni
