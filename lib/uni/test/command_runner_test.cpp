/*
 * Checks uni::SpawnCommandRunner by running small system programs and looking at the
 * CommandResult. The result keeps apart a program that never started, one that ended with a
 * status, one killed by a signal and one stopped at the time limit. Further cases cover what the
 * program is given, namely its arguments and its SIGPIPE handling, and how much of its output is
 * kept.
 */
#include "uni/command_runner.h"

#include "testing/ignored_sigpipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

namespace command_runner_test {

TEST(SpawnCommandRunner, ReportsOutputExitStatusAndSignals)
{
    uni::SpawnCommandRunner runner;

    const uni::CommandResult echoed = runner.run({"echo", "one", "two"});
    EXPECT_TRUE(echoed.succeeded());
    EXPECT_EQ(echoed.output, "one two\n");

    const uni::CommandResult failed = runner.run({"sh", "-c", "exit 3"});
    EXPECT_TRUE(failed.started);
    EXPECT_FALSE(failed.succeeded());
    EXPECT_EQ(failed.exitStatus, 3);

    // $$ is the shell's own process id, so the program that was started dies by the signal itself.
    const uni::CommandResult killed = runner.run({"sh", "-c", "kill -9 $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_TRUE(killed.signalled);
    EXPECT_FALSE(killed.succeeded());
}

// A program that does not end is killed at the limit, also one that closed its output first.
TEST(SpawnCommandRunner, TimeLimitKillsAProgramThatDoesNotEnd)
{
    uni::SpawnCommandRunner runner {std::chrono::milliseconds(200)};
    // The second program closes its standard output and then becomes sleep by exec. The runner
    // sees the end of the output at once and must still apply the limit while it waits for the
    // exit.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string> {"sleep", "30"}, std::vector<std::string> {"sh", "-c", "exec >&-; exec sleep 30"}}) {
        const uni::CommandResult hung = runner.run(argv);
        EXPECT_TRUE(hung.started) << argv.back();
        EXPECT_TRUE(hung.timedOut) << argv.back();
        EXPECT_TRUE(hung.signalled) << argv.back();
        EXPECT_FALSE(hung.succeeded());
    }
    // The same runner is used again: a run that hit the limit leaves nothing behind that affects
    // the next.
    const uni::CommandResult quick = runner.run({"echo", "in time"});
    EXPECT_TRUE(quick.succeeded());
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.output, "in time\n");
}

// A daemon ignores SIGPIPE; what it runs does not, as its own program expects.
TEST(SpawnCommandRunner, AProgramGetsTheDefaultOfASigpipeItsDaemonIgnores)
{
    // An ignored signal stays ignored across exec, so the runner has to restore the default for
    // the program it starts.
    const qn_testing::ScopedIgnoredSigpipe daemonLike;
    uni::SpawnCommandRunner runner;
    const uni::CommandResult listed = runner.run(std::vector<std::string>(std::begin(qn_testing::kPrintIgnoredSignals),
                                                                          std::end(qn_testing::kPrintIgnoredSignals)));
    ASSERT_TRUE(listed.succeeded()) << listed.output;
    EXPECT_EQ(qn_testing::ignoresSigpipe(listed.output), false) << listed.output;
}

TEST(SpawnCommandRunner, MissingProgramAndEmptyArgvStartNothing)
{
    uni::SpawnCommandRunner runner;
    // A failed start is told by started being false, not by an exception or an exit status.
    EXPECT_FALSE(runner.run({"/nonexistent/program-that-is-not-there"}).started);
    EXPECT_FALSE(runner.run({}).started);
}

// An argument full of shell punctuation reaches the program as one argument, unexpanded.
TEST(SpawnCommandRunner, ArgumentsAreNeverInterpretedByAShell)
{
    uni::SpawnCommandRunner runner;
    const std::string hostile = "127.0.0.1; echo injected $(id) `id` | cat > x";
    // printf repeats its format for each further argument, so an argument split in two would print
    // as [a][b] and the brackets would give it away.
    const uni::CommandResult result = runner.run({"printf", "[%s]", hostile});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, "[" + hostile + "]");
}

TEST(SpawnCommandRunner, OutputIsCappedButTheProgramRunsToTheEnd)
{
    uni::SpawnCommandRunner runner;
    // More than a pipe holds. If reading stopped at the cap, head would block or fail in its
    // write, so success shows that the rest is read and thrown away. The 200000 bytes must stay
    // above kMaxOutput for the size check to hold.
    const uni::CommandResult result = runner.run({"head", "-c", "200000", "/dev/zero"});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output.size(), uni::SpawnCommandRunner::kMaxOutput);
}

} // namespace command_runner_test
