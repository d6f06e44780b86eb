#pragma once

#include <string>
#include <vector>

namespace uni {

// How a program run ended.
struct CommandResult {
    bool started = false;   // false when the program could not be started at all
    bool signalled = false; // ended by a signal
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

// posix_spawn with standard input from /dev/null and standard output read through a pipe.
class SpawnCommandRunner : public IfCommandRunner {
public:
    // Output beyond this is read and dropped, so a chatty program neither blocks nor fills memory.
    static constexpr size_t kMaxOutput = 64 * 1024;

    CommandResult run(const std::vector<std::string>& argv) override;
};

} // namespace uni
