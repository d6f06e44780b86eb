/*
 * Stands in for a real command runner: a call is recorded, then answered from the table by its
 * joined command line. The mutex lets the code under test run commands on other threads while the
 * test reads the calls.
 */
#include "testing/fake_command_runner.h"

namespace qn_testing {

uni::CommandResult FakeCommandRunner::run(const std::vector<std::string>& argv)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(argv);
    // The key loses argument borders: {"a b"} and {"a", "b"} find the same answer.
    const auto found = answers_.find(join(argv));
    return found != answers_.end() ? found->second : exited(0);
}

void FakeCommandRunner::answer(const std::string& commandLine, uni::CommandResult result)
{
    std::lock_guard lock(mutex_);
    // A second answer for the same line replaces the first.
    answers_[commandLine] = std::move(result);
}

uni::CommandResult FakeCommandRunner::exited(int status, std::string output)
{
    uni::CommandResult result;
    result.started = true;
    result.exitStatus = status;
    result.output = std::move(output);
    return result;
}

uni::CommandResult FakeCommandRunner::notStarted()
{
    return {};
}

std::vector<std::vector<std::string>> FakeCommandRunner::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeCommandRunner::commandLines() const
{
    std::vector<std::string> lines;
    // calls() locks and returns a copy; holding the mutex here as well would deadlock.
    for (const auto& call : calls())
        lines.push_back(join(call));
    return lines;
}

std::string FakeCommandRunner::join(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& arg : argv) {
        // Leading empty arguments leave no blank: {"", "x"} joins to "x".
        if (!line.empty())
            line += ' ';
        line += arg;
    }
    return line;
}

} // namespace qn_testing
