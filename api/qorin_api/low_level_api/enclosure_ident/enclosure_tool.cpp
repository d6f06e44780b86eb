#include "qorin_api/low_level_api/enclosure_ident/enclosure_tool.h"

#include "uni/spawn_attributes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace enclosure_tool_detail {

struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

// Starts the program with childEnd as its standard input or output (target 0 or 1).
pid_t spawn(const std::string& path, const std::vector<std::string>& arguments, int childEnd, int target)
{
    const uni::SpawnAttributes attributes;
    posix_spawn_file_actions_t actions;
    if (attributes.get() == nullptr || posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_adddup2(&actions, childEnd, target);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, path.c_str(), &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

// A pipe with the program's end as its standard input (target 0) or output (target 1); the
// program's end is closed here once it was handed over.
pid_t start(const std::string& path, const std::vector<std::string>& arguments, Pipe& pipe, int target)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    pipe.read = ends[0];
    pipe.write = ends[1];
    const bool toInput = target == STDIN_FILENO;
    const pid_t pid = spawn(path, arguments, toInput ? pipe.read : pipe.write, target);
    if (toInput)
        pipe.closeRead();
    else
        pipe.closeWrite();
    return pid;
}

void waitFor(pid_t pid, ToolOutcome& outcome)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            outcome.signalled = true;
            return;
        }
    }
    if (WIFSIGNALED(status))
        outcome.signalled = true;
    else
        outcome.exitCode = WEXITSTATUS(status);
}

// A write to a pipe whose reader is gone must not raise SIGPIPE in the library's process:
// the signal is blocked for this thread and a pending one taken back.
bool writeAll(int fd, const std::string& text)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(written);
    }
    if (!ok && errno == EPIPE) {
        const timespec none {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace enclosure_tool_detail

ToolOutcome runToolReadingLine(const std::string& path, const std::vector<std::string>& arguments, size_t maxLine)
{
    using namespace enclosure_tool_detail;
    ToolOutcome outcome;
    Pipe pipe;
    const pid_t pid = start(path, arguments, pipe, STDOUT_FILENO);
    if (pid < 0)
        return outcome;
    outcome.started = true;

    // The line and its end: maxLine characters, then CR LF at most.
    std::string line;
    char c = 0;
    while (line.size() < maxLine + 2) {
        const ssize_t got = ::read(pipe.read, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > maxLine)
        line.resize(maxLine);
    outcome.line = std::move(line);
    pipe.closeRead();
    waitFor(pid, outcome);
    return outcome;
}

ToolOutcome runToolWriting(const std::string& path, const std::vector<std::string>& arguments, const std::string& input)
{
    using namespace enclosure_tool_detail;
    ToolOutcome outcome;
    Pipe pipe;
    const pid_t pid = start(path, arguments, pipe, STDIN_FILENO);
    if (pid < 0)
        return outcome;
    outcome.started = true;
    writeAll(pipe.write, input); // a tool that stops reading says so by its exit code
    pipe.closeWrite();
    waitFor(pid, outcome);
    return outcome;
}

std::optional<std::string> findTool(const std::vector<std::string>& directories, const std::string& name)
{
    for (const std::string& directory : directories) {
        const std::string candidate = directory + "/" + name;
        struct stat info;
        if (::lstat(candidate.c_str(), &info) == 0)
            return candidate;
    }
    return std::nullopt;
}
