/*
 * Drives ServerSupervision with its effects on the outside replaced: services, sleeps and process
 * exit write to one journal, commands go to a fake runner, and a pseudo terminal plays the
 * micro-controller. Starting the server child is real, though: a shell script in a temporary
 * directory runs and is reaped. The child's pid and the recorded stop signal are reached without a
 * supervision object, so tests reap the child they start and leave no signal recorded.
 */
#include "server_supervision.h"

#include "pty_peer.h"
#include "testing/capturing_log_backend.h"
#include "testing/fake_command_runner.h"
#include "testing/ignored_sigpipe.h"
#include "testing/temp_dir.h"
#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace server_supervision_test {

using qn_testing::CapturingLogBackend;
using qn_testing::FakeCommandRunner;
using qorinet_sys::ServerSupervision;

// A service that records what it is asked into a shared journal.
class JournalService : public qorinet_sys::IfService {
public:
    JournalService(std::string name, std::vector<std::string>& journal, int status)
        : name_(std::move(name)), journal_(journal), status_(status)
    {
    }
    int start() override { return note("start"); }
    int restart() override { return note("restart"); }
    int stop() override { return note("stop"); }

private:
    int note(const std::string& what)
    {
        journal_.push_back(name_ + " " + what);
        // The same status answers every call, so a test picks success or failure once, at
        // construction.
        return status_;
    }
    std::string name_;
    // A reference, so the vector must outlive the service. Two services on one vector show the
    // order of calls across both.
    std::vector<std::string>& journal_;
    int status_;
};

class SupervisionFixture : public ::testing::Test {
protected:
    // Builds a supervision whose hooks point into the fixture, so it must not outlive the test.
    // The srv service answers 256, the raw wait status of exit code 1, and the sys service 0,
    // which lets a log line show whose status it carries.
    ServerSupervision supervision(qorinet_sys::SupervisionSettings settings = {})
    {
        qorinet_sys::SupervisionHost host;
        host.runner = runner;
        host.sleepMs = [this](uint32_t ms) { journal.push_back("sleep " + std::to_string(ms)); };
        // Reads the member at each call, so a test can change programPath after the supervision is
        // built.
        host.programPath = [this] { return programPath; };
        // Unlike a real exit this returns, and the code after the call goes on running.
        host.exitProcess = [this](int code) { journal.push_back("exit " + std::to_string(code)); };
        host.out = &out;
        return ServerSupervision(std::make_shared<JournalService>("srv", journal, 256),
                                 std::make_shared<JournalService>("sys", journal, 0), std::move(settings), host);
    }
    // An executable qorinet-srv.sh in dir; returns the program path beside it.
    std::string scriptIn(const std::filesystem::path& dir, const std::string& body)
    {
        // The file is written by its path below the temporary directory: a dir of "bin" there
        // gives "bin/qorinet-srv.sh", the directory itself just "qorinet-srv.sh".
        const std::string relative = (dir / "qorinet-srv.sh").lexically_relative(temp.path()).string();
        const std::filesystem::path script = temp.write(relative, "#!/bin/sh\n" + body);
        ::chmod(script.c_str(), 0755);
        // No file of this name is created; the path only tells where to look for the script.
        return (dir / "qorinet-sys").string();
    }
    // Blocks until the child has ended and returns the raw status for the WIF macros. It also
    // removes the zombie, so a pid can be reaped only once.
    static int reap(pid_t child)
    {
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return status;
    }

    // Shared by every supervision a test builds, so its calls add up across them.
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    CapturingLogBackend logs;
    std::ostringstream out;
    std::vector<std::string> journal;
    qn_testing::TempDir temp;
    std::string programPath;
};

TEST(ServerSupervisionQuote, DoubleQuotesAndAmpersandsAreEscaped)
{
    // The ampersand is the escape character: a quote becomes &" and an ampersand &&, and the whole
    // is put in quotes. An empty path still gives the two quotes.
    const std::vector<std::pair<std::string, std::string>> cases {
        {"/usr/bin/qorinet-srv.sh", "\"/usr/bin/qorinet-srv.sh\""},
        {"/opt/a\"b/x", "\"/opt/a&\"b/x\""},
        {"/opt/r&d/x", "\"/opt/r&&d/x\""},
        {"", "\"\""},
    };
    for (const auto& [path, quoted] : cases)
        EXPECT_EQ(qorinet_sys::quotedPath(path), quoted);
}

TEST_F(SupervisionFixture, RestartsLogTheServiceStatus)
{
    ServerSupervision node = supervision();
    node.restartQorinetSrv();
    node.restartQorinetSys();
    EXPECT_EQ(journal, (std::vector<std::string> {"srv restart", "sys restart"}));
    // The raw status is logged, 256 and not the exit code 1.
    EXPECT_EQ(logs.messages("QNSYS"),
              (std::vector<std::string> {"NodeSystem: restartQorinetSrv 256", "NodeSystem: restartQorinetSys 0"}));
}

TEST_F(SupervisionFixture, ChildRunsTheScriptBesideTheProgram)
{
    // Spaces, quotes and an ampersand in the directory name: a start that handed the path unquoted
    // to a shell would not find the script.
    const std::filesystem::path dir = temp.path() / "bin \"v2\" & co";
    std::filesystem::create_directories(dir);
    programPath = scriptIn(dir, "echo started > \"$(dirname \"$0\")/marker\"\n");
    ServerSupervision node = supervision();
    node.startServerChild();

    const pid_t child = ServerSupervision::serverChildPid();
    ASSERT_GT(child, 0);
    // Reaped before the marker is read, since only then is the script sure to have written it.
    const int status = reap(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(qn_testing::TempDir::read(dir / "marker"), "started\n");
    const std::string script = (dir / "qorinet-srv.sh").string();
    const std::string expected = "starting " + qorinet_sys::quotedPath(script) + " pid: " + std::to_string(child);
    EXPECT_EQ(logs.messages("QNSYS"), (std::vector<std::string> {expected}));
    // The expected text above is built with quotedPath itself and would share a mistake in it;
    // this checks the escaped form literally.
    EXPECT_NE(logs.messages("QNSYS").front().find("&\"v2&\" && co"), std::string::npos);
}

TEST_F(SupervisionFixture, MissingScriptOrProgramPath)
{
    programPath = scriptIn(temp.path(), "exit 0\n");
    ServerSupervision node = supervision();
    node.startServerChild();
    const pid_t started = ServerSupervision::serverChildPid();
    reap(started);
    // Drops the record of the successful start, so that the failed one must account for exactly
    // one message.
    logs.clear();

    // The directory "empty" is never created, so the exec fails, and the reason must come back to
    // the log of this process.
    programPath = (temp.path() / "empty" / "qorinet-sys").string();
    node.startServerChild();
    // The pid of the earlier child stays, although that child has already been reaped.
    EXPECT_EQ(ServerSupervision::serverChildPid(), started) << "a failed start records nothing";
    ASSERT_EQ(logs.messages("QNSYS").size(), 1u);
    EXPECT_EQ(logs.messages("QNSYS").front(),
              "could not exec " + qorinet_sys::quotedPath((temp.path() / "empty" / "qorinet-srv.sh").string())
                  + " error: No such file or directory");
    EXPECT_EQ(logs.records().front().level, uni::log::UniLogSeverityLevel::ERROR);

    // With no program path there is no directory to look in, and the exit hook is called with 1.
    programPath.clear();
    node.startServerChild();
    EXPECT_EQ(journal, (std::vector<std::string> {"exit 1"}));
}

// qorinet-sys ignores SIGPIPE; the server daemon it starts does not inherit that.
TEST_F(SupervisionFixture, TheChildGetsTheDefaultOfTheSigpipeItsStarterIgnores)
{
    // An ignored signal stays ignored across exec, whereas a handler is reset, so the child has to
    // restore the default itself before it runs the script.
    const qn_testing::ScopedIgnoredSigpipe likeQorinetSys;
    // grep reads its own status here; it inherits the dispositions of the shell, and so those the
    // script was started with.
    programPath = scriptIn(temp.path(), "grep '^SigIgn:' /proc/self/status > \"$(dirname \"$0\")/ignored\"\n");
    ServerSupervision node = supervision();
    node.startServerChild();
    const int status = reap(ServerSupervision::serverChildPid());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string ignored = qn_testing::TempDir::read(temp.path() / "ignored");
    EXPECT_EQ(qn_testing::ignoresSigpipe(ignored), false) << ignored;
}

TEST_F(SupervisionFixture, AStopSignalIsTakenByTheLoopWhichEndsTheChildAndServer)
{
    // With exec the sleep takes over the shell's pid, so the kill reaches it directly and leaves
    // no orphan behind.
    programPath = scriptIn(temp.path(), "exec sleep 30\n");
    ServerSupervision node = supervision();
    node.startServerChild();
    const pid_t child = ServerSupervision::serverChildPid();

    // With no signal recorded the callback must not run; the journal is still empty two lines on.
    EXPECT_FALSE(node.finishOnSignal([this] { journal.push_back("server destroyed"); }));
    uni::recordStopSignal(SIGHUP);
    EXPECT_TRUE(journal.empty()) << "the record itself does nothing else";
    EXPECT_TRUE(node.finishOnSignal([this] { journal.push_back("server destroyed"); }));
    EXPECT_EQ(uni::stopSignalReceived(), 0) << "the signal is taken";
    const int status = reap(child);
    // Shows that the child was killed and did not just run out its 30 seconds.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(journal, (std::vector<std::string> {"server destroyed"})) << "the loop ends; the process is not ended";
}

TEST_F(SupervisionFixture, RebootWithoutFirmwareStopsTheServerAndRebootsTheSystem)
{
    qorinet_sys::SupervisionSettings settings;
    settings.firmwareSupport = false;
    settings.serialDevice = "/nonexistent/qn-tty";
    ServerSupervision node = supervision(settings);
    EXPECT_TRUE(node.rebootNode());
    std::vector<std::string> expected = {"srv stop"};
    // Pauses are slept in slices of 50 ms: 1,000 / 50 = 20 and 500 / 50 = 10, together 30.
    for (int slice = 0; slice < 30; ++slice)  // 1,000 ms, then 500 ms
        expected.push_back("sleep 50");
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(runner->calls(), (std::vector<std::vector<std::string>> {{"/sbin/reboot"}}));
    // No uC line is logged with firmware support off, even though a serial device is set.
    EXPECT_EQ(logs.messages("QNSYS"), (std::vector<std::string> {"Stopping QORIN-SRV", "Trigger OS reboot"}));
    EXPECT_EQ(out.str(), "");
}

TEST_F(SupervisionFixture, RebootTellsTheControllerBeforeTheSystem)
{
    qn_sys_testing::PtyPeer controller({{"#SDN:\r", "#OK\n"}, {"#CS:\r", "#BYE\n"}});
    qorinet_sys::SupervisionSettings settings;
    settings.serialDevice = controller.devicePath();
    settings.firmwareLog = true;
    ServerSupervision node = supervision(settings);
    EXPECT_TRUE(node.rebootNode());
    // The first request comes from opening the link, the second is the reboot itself.
    EXPECT_EQ(controller.requests(), (std::vector<std::string> {"#SDN:\r", "#CS:\r"}));
    EXPECT_EQ(logs.messages("QNSYS"), (std::vector<std::string> {"Stopping QORIN-SRV", "Trigger uC reboot",
                                                                 "Trigger uC reboot finished", "Trigger OS reboot"}));
    EXPECT_NE(out.str().find("SystemFirmware::logMsg: req:#CS:"), std::string::npos);
    // The reply "#BYE" is shown without its leading hash.
    EXPECT_NE(out.str().find("SystemFirmware::logMsg: ret:BYE\n"), std::string::npos);
    // The opening exchange stays out of the output even with the firmware log on.
    EXPECT_EQ(out.str().find("SDN"), std::string::npos);
    EXPECT_EQ(runner->calls(), (std::vector<std::vector<std::string>> {{"/sbin/reboot"}}));

    // A controller that never answers still ends in the OS reboot.
    qn_sys_testing::PtyPeer silent({});
    settings.serialDevice = silent.devicePath();
    settings.firmwareLog = false;
    ServerSupervision quiet = supervision(settings);
    quiet.rebootNode();
    EXPECT_EQ(silent.requests(), (std::vector<std::string> {"#SDN:\r", "#CS:\r"}));
    // The runner has kept the call of the first reboot, so two calls mean one from each.
    EXPECT_EQ(runner->calls().size(), 2u);
}

// A stop signal in either pause of the reboot: the pause ends at once, and neither the
// micro-controller nor the system is told to reboot after it.
TEST_F(SupervisionFixture, AStopSignalDuringTheRebootTellsNothingToRebootAfterIt)
{
    struct Case {
        const char* what;
        int stopAtSlice;  // the pause's slices of 50 ms; the first pause has 20
        std::vector<std::string> controllerGot;
        std::vector<std::string> logged;
    };
    // Slice 6 lies in the first pause, before anything is sent. Slice 24 is the fourth of the
    // second pause (24 - 20): the controller has been told and the OS reboot announced in the log,
    // but the reboot command has not run.
    const Case cases[] = {
        {"first pause", 6, {}, {"Stopping QORIN-SRV"}},
        {"second pause", 24, {"#SDN:\r", "#CS:\r"},
         {"Stopping QORIN-SRV", "Trigger uC reboot", "Trigger uC reboot finished", "Trigger OS reboot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases run in one fixture, so the journal and log start afresh for each. The runner
        // is not cleared, as it must stay without calls throughout.
        journal.clear();
        logs.clear();
        qn_sys_testing::PtyPeer controller({{"#SDN:\r", "#OK\n"}, {"#CS:\r", "#BYE\n"}});
        qorinet_sys::SupervisionSettings settings;
        settings.serialDevice = controller.devicePath();
        qorinet_sys::SupervisionHost host;
        host.runner = runner;
        host.out = &out;
        int slices = 0;
        // Counts the slices and does not journal them, so the journal holds service calls only.
        // The signal arrives during a sleep, as it would in a real pause.
        host.sleepMs = [&](uint32_t) {
            if (++slices == c.stopAtSlice)
                uni::recordStopSignal(SIGTERM);
        };
        ServerSupervision node(std::make_shared<JournalService>("srv", journal, 0),
                               std::make_shared<JournalService>("sys", journal, 0), settings, host);
        EXPECT_FALSE(node.rebootNode());
        EXPECT_EQ(slices, c.stopAtSlice) << "slept on after the signal";
        EXPECT_EQ(journal, std::vector<std::string> {"srv stop"});
        EXPECT_EQ(controller.requests(), c.controllerGot);
        EXPECT_EQ(logs.messages("QNSYS"), c.logged);
        EXPECT_TRUE(runner->calls().empty());
        // Clears a signal that is still recorded; left in place, it would cut short the next
        // case's first pause.
        uni::takeStopSignal();
    }
}

} // namespace server_supervision_test
