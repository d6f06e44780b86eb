#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace uni {

// How a program run ended.
struct CommandResult {
    bool started = false;   // false when the program could not be started at all
    bool signalled = false; // ended by a signal
    bool timedOut = false;  // killed at the runner's time limit (also signalled)
    int exitStatus = -1;    // valid when started and not signalled
    std::string output;     // its standard output (at most CommandRunner's limit)

    bool succeeded() const { return started && !signalled && exitStatus == 0; }
};

// Runs a program with an argument vector and waits for it. No shell ever sees the arguments.
class IfCommandRunner {
public:
    virtual ~IfCommandRunner() = default;
    // argv[0] is looked up in PATH unless it holds a "/". An empty argv starts nothing.
    virtual CommandResult run(const std::vector<std::string>& argv) = 0;
};

// posix_spawn with standard input from /dev/null, standard output read through a pipe and
// SIGPIPE at its default action.
class SpawnCommandRunner : public IfCommandRunner {
public:
    // Output beyond this is read and dropped, so a chatty program neither blocks nor fills memory.
    static constexpr size_t kMaxOutput = 64 * 1024;

    // A program still running after timeLimit is killed; zero waits as long as it runs.
    explicit SpawnCommandRunner(std::chrono::milliseconds timeLimit = {}) : timeLimit_(timeLimit) {}
    CommandResult run(const std::vector<std::string>& argv) override;

private:
    std::chrono::milliseconds timeLimit_;
};

} // namespace uni
