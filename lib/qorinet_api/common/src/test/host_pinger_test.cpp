/*
 * Checks how a ping run is turned into an answer: 1 for reachable, 0 for no reply, -1 when ping
 * could not give a verdict. A scripted runner stands in for the system, so nothing is sent. The
 * pinger first asks which for the path of ping, then runs that path with the address, and the
 * tests follow both steps through the recorded calls.
 */
#include "qorinet_api/common/src/host_pinger.h"

#include "testing/fake_command_runner.h"

#include <gtest/gtest.h>

namespace host_pinger_test {

using qn_testing::FakeCommandRunner;

TEST(HostPinger, AnswersFromPingsExitStatus)
{
    const struct {
        const char* name;
        uni::CommandResult ping;
        int expected;
    } cases[] = {
        {"answered", FakeCommandRunner::exited(0, "64 bytes from ...\n"), 1},
        {"no answer", FakeCommandRunner::exited(1), 0},
        {"other failure", FakeCommandRunner::exited(2), 0},
        {"not started", FakeCommandRunner::notStarted(), -1},
        {"killed", [] {
             // The exit status says 0, but the signal takes precedence: a ping that was killed
             // proves nothing about the host, so the answer is -1 and not 1.
             uni::CommandResult killed = FakeCommandRunner::exited(0);
             killed.signalled = true;
             return killed;
         }(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto runner = std::make_shared<FakeCommandRunner>();
        // The line break after the path has to be cut off, or the command would not match the
        // answer scripted for ping below.
        runner->answer("which ping", FakeCommandRunner::exited(0, "/usr/bin/ping\n"));
        runner->answer("/usr/bin/ping -c 1 10.0.0.9", c.ping);
        qorinet_api::HostPinger pinger("10.0.0.9", runner);
        EXPECT_EQ(pinger.isHostReachable(), c.expected);
    }
}

TEST(HostPinger, LooksThePathUpOnceAndRetriesWhilePingIsMissing)
{
    auto runner = std::make_shared<FakeCommandRunner>();
    runner->answer("which ping", FakeCommandRunner::exited(1));
    qorinet_api::HostPinger pinger("10.0.0.9", runner);
    EXPECT_EQ(pinger.isHostReachable(), -1);
    EXPECT_EQ(pinger.isHostReachable(), -1);
    // A failed lookup is not remembered, so a ping installed later is found without a new pinger.
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"which ping", "which ping"}));

    runner->answer("which ping", FakeCommandRunner::exited(0, "/bin/ping"));
    EXPECT_EQ(pinger.isHostReachable(), 1);
    EXPECT_EQ(pinger.isHostReachable(), 1);
    // The third lookup succeeds and its path is kept: the last call goes straight to ping.
    EXPECT_EQ(runner->commandLines(),
              (std::vector<std::string> {"which ping", "which ping", "which ping", "/bin/ping -c 1 10.0.0.9",
                                         "/bin/ping -c 1 10.0.0.9"}));
}

TEST(HostPinger, HostileAddressReachesPingAsOneArgument)
{
    auto runner = std::make_shared<FakeCommandRunner>();
    runner->answer("which ping", FakeCommandRunner::exited(0, "/usr/bin/ping\n"));
    const std::string hostile = "1.2.3.4; rm -rf / #";
    qorinet_api::HostPinger pinger(hostile, runner);
    pinger.isHostReachable();
    const auto calls = runner->calls();
    ASSERT_EQ(calls.size(), 2u);
    // The address stays one element of the argument list, blanks and semicolon included, so there
    // is no point at which its text is split or read as a command.
    EXPECT_EQ(calls[1], (std::vector<std::string> {"/usr/bin/ping", "-c", "1", hostile}));
}

} // namespace host_pinger_test
