#pragma once

#include "uni/command_runner.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qn_testing {

// Records every argument vector it is asked to run and answers from a table keyed by the
// whole command line (arguments joined by single blanks); unknown commands succeed with no
// output. Never starts anything.
class FakeCommandRunner : public uni::IfCommandRunner {
public:
    uni::CommandResult run(const std::vector<std::string>& argv) override;

    // Answer for one command line, e.g. "which ping".
    void answer(const std::string& commandLine, uni::CommandResult result);
    // Shorthands: exited with a status and output; could not be started.
    static uni::CommandResult exited(int status, std::string output = {});
    static uni::CommandResult notStarted();

    std::vector<std::vector<std::string>> calls() const;
    // The calls as command lines.
    std::vector<std::string> commandLines() const;

    static std::string join(const std::vector<std::string>& argv);

private:
    mutable std::mutex mutex_;
    std::map<std::string, uni::CommandResult> answers_;
    std::vector<std::vector<std::string>> calls_;
};

} // namespace qn_testing
