/*
 * Runs the systemd and SysV back-ends against a fake command runner that answers chosen command
 * lines with set exit codes. Pauses are listed instead of slept, and printed lines and log records
 * are captured, so the tests can fix the commands, their order and the raw status returned.
 */
#include "service.h"

#include "testing/capturing_log_backend.h"
#include "testing/fake_command_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace service_test {

using qn_testing::FakeCommandRunner;
using qorinet_sys::ServiceSystemD;
using qorinet_sys::ServiceSysV;

// Everything a back-end does, in order: printed lines, log records, runs and pauses.
class ServiceFixture : public ::testing::Test {
protected:
    // The sleep hook and the output pointer refer to the fixture, so a service built from this
    // must not outlive the test.
    qorinet_sys::ServiceHost host()
    {
        return {runner, [this](uint32_t ms) { events.push_back("sleep " + std::to_string(ms)); }, &out};
    }
    // Splits the output at newlines; a final newline adds no empty line, and no output gives an
    // empty list.
    std::vector<std::string> printed() const
    {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    qn_testing::CapturingLogBackend logs;
    std::ostringstream out;
    std::vector<std::string> events;
};

TEST_F(ServiceFixture, WaitStatusesAreRaw)
{
    // The exit code sits in the second byte, as waitpid reports it: 5 * 256 = 1280. A command that
    // could not be started counts as exit code 127, the shell's value for a command not found.
    EXPECT_EQ(qorinet_sys::waitStatusOf(FakeCommandRunner::exited(0)), 0);
    EXPECT_EQ(qorinet_sys::waitStatusOf(FakeCommandRunner::exited(1)), 256);
    EXPECT_EQ(qorinet_sys::waitStatusOf(FakeCommandRunner::exited(5)), 1280);
    EXPECT_EQ(qorinet_sys::waitStatusOf(FakeCommandRunner::notStarted()), 127 << 8);
    // No exit code is set here, yet a command ended by a signal must not pass for a success.
    uni::CommandResult killed;
    killed.started = true;
    killed.signalled = true;
    EXPECT_NE(qorinet_sys::waitStatusOf(killed), 0);
}

TEST_F(ServiceFixture, FailedRestartResetsTheUnitAndStartsIt)
{
    // Only the restart is made to fail; the commands without a set answer succeed, as the zeros in
    // the log below show.
    runner->answer("systemctl restart qorinet-srv.service", FakeCommandRunner::exited(1));
    ServiceSystemD service("qorinet-srv", host());
    // The result is that of the final start, not of the restart that failed.
    EXPECT_EQ(service.restart(), 0);
    EXPECT_EQ(printed(), (std::vector<std::string> {"systemctl restart qorinet-srv.service",
                                                    "systemctl reset-failed qorinet-srv.service",
                                                    "systemctl start qorinet-srv.service"}));
    EXPECT_EQ(logs.messages("QNSYS"), (std::vector<std::string> {"systemctl restart qorinet-srv.service 256",
                                                                 "systemctl reset-failed qorinet-srv.service 0",
                                                                 "systemctl start qorinet-srv.service 0"}));
    // Shows the number and length of the pauses, not where they fall between the commands.
    EXPECT_EQ(events, (std::vector<std::string> {"sleep 2000", "sleep 2000"}));
    // The command must reach the runner as separate arguments, which the joined command lines
    // cannot show.
    EXPECT_EQ(runner->calls().front(), (std::vector<std::string> {"systemctl", "restart", "qorinet-srv.service"}));
}

TEST_F(ServiceFixture, SuccessfulRestartRunsNothingElse)
{
    ServiceSystemD service("qorinet-sys", host());
    EXPECT_EQ(service.restart(), 0);
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"systemctl restart qorinet-sys.service"}));
    EXPECT_TRUE(events.empty());
}

TEST_F(ServiceFixture, StartGivesUpAfterThreeAttemptsWithTheLastStatus)
{
    runner->answer("systemctl start qorinet-srv.service", FakeCommandRunner::exited(3));
    ServiceSystemD service("qorinet-srv", host());
    EXPECT_EQ(service.start(), 3 << 8);
    const std::string start = "systemctl start qorinet-srv.service";
    const std::string reset = "systemctl reset-failed qorinet-srv.service";
    // The reset runs only between attempts: three starts, two resets, and none after the last
    // failure.
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {start, reset, start, reset, start}));

    // A restart that keeps failing: the restart plus at most three starts.
    runner->answer("systemctl restart qorinet-srv.service", FakeCommandRunner::exited(1));
    // The runner keeps its earlier calls, so the count has to begin after them. The start still
    // answers with exit code 3, hence 3 << 8 from the restart too.
    const size_t before = runner->calls().size();
    EXPECT_EQ(service.restart(), 3 << 8);
    const std::vector<std::string> lines = runner->commandLines();
    EXPECT_EQ(std::count(lines.begin() + static_cast<long>(before), lines.end(), start), 3);
}

TEST_F(ServiceFixture, StopLogsTheCommandWithoutStatus)
{
    runner->answer("systemctl stop qorinet-srv.service", FakeCommandRunner::exited(4));
    ServiceSystemD service("qorinet-srv", host());
    // The failure reaches the caller although the log line has no status, and stop is not tried
    // again.
    EXPECT_EQ(service.stop(), 4 << 8);
    EXPECT_EQ(printed(), (std::vector<std::string> {"systemctl stop qorinet-srv.service"}));
    EXPECT_EQ(logs.messages("QNSYS"), (std::vector<std::string> {"systemctl stop qorinet-srv.service"}));
}

TEST_F(ServiceFixture, SysVRunsTheInitScriptSilentlyOnce)
{
    // The failing restart must come back as 256 with no second try, unlike the systemd back-end,
    // which goes on to reset and start.
    runner->answer("/etc/init.d/qorinet-srv.sh restart", FakeCommandRunner::exited(1));
    ServiceSysV service("qorinet-srv.sh", host());
    EXPECT_EQ(service.stop(), 0);
    EXPECT_EQ(service.start(), 0);
    EXPECT_EQ(service.restart(), 256);
    EXPECT_EQ(runner->calls(), (std::vector<std::vector<std::string>> {{"/etc/init.d/qorinet-srv.sh", "stop"},
                                                                      {"/etc/init.d/qorinet-srv.sh", "start"},
                                                                      {"/etc/init.d/qorinet-srv.sh", "restart"}}));
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(logs.messages("QNSYS").empty());
    EXPECT_TRUE(events.empty());
}

} // namespace service_test
