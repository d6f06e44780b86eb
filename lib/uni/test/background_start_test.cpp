#include "uni/background_start.h"

#include "testing/temp_dir.h"
#include "uni/process_time.h"
#include "uni/stop_signals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace background_start_test {

namespace fs = std::filesystem;
using uni::BackgroundStart;

// Bounds of the test's own waits for a daemon that should act at once.
constexpr int kWaitSteps = 500;
constexpr uint32_t kWaitStepMs = 10;

bool waitFor(const std::function<bool()>& condition)
{
    for (int step = 0; step < kWaitSteps; ++step) {
        if (condition())
            return true;
        uni::sleepMs(kWaitStepMs);
    }
    return condition();
}

struct Outcome {
    int status = -1;         // the starting process's exit status
    int endedBy = 0;         // or the signal that ended it
    std::string errors;      // its standard error
    pid_t daemon = 0;        // the daemon's process id and session
    pid_t session = 0;
};

// The starting process is a child of the test, its standard input and error files of dir; the
// daemon does what `act` says, then leaves the scope of its BackgroundStart, as a return from
// main would, and writes the file "ended".
class BackgroundStartTest : public ::testing::Test {
protected:
    BackgroundStart::Settings settings(const std::string& pidFile = {}) const
    {
        BackgroundStart::Settings settings;
        settings.program = "test-daemon";
        settings.pidFile = pidFile;
        return settings;
    }

    // signalStarter: sent to the starting process once the daemon runs.
    Outcome start(const BackgroundStart::Settings& settings, const std::function<void(BackgroundStart&)>& act,
                  int signalStarter = 0, const std::function<void()>& beforeStart = {})
    {
        const fs::path errors = dir / "stderr";
        const fs::path marker = dir / "daemon";
        fs::remove(marker);
        const pid_t starter = ::fork();
        if (starter == 0) {
            ::dup2(::open(input.c_str(), O_RDWR | O_CLOEXEC), STDIN_FILENO);
            ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDERR_FILENO);
            if (beforeStart)
                beforeStart();
            {
                BackgroundStart background(settings);
                if (!background.daemonize())
                    ::_exit(99);
                std::ofstream(marker.string() + ".part") << ::getpid() << ' ' << ::getsid(0) << '\n';
                fs::rename(marker.string() + ".part", marker);
                act(background);
            }
            std::ofstream(dir / "ended") << "ended\n";
            ::_exit(0);
        }
        Outcome outcome;
        if (signalStarter != 0) {
            EXPECT_TRUE(waitFor([&] { return fs::exists(marker); }));
            ::kill(starter, signalStarter);
        }
        int status = 0;
        ::waitpid(starter, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        outcome.errors = qn_testing::TempDir::read(errors);
        std::ifstream(marker) >> outcome.daemon >> outcome.session;
        return outcome;
    }

    // The daemon's part of a clean stop: it ends once the test says so.
    void untilTold() const
    {
        waitFor([this] { return fs::exists(dir / "stop"); });
    }
    void tell() const { dir.write("stop", ""); }

    qn_testing::TempDir dir;
    fs::path input = dir.write("stdin", "");
};

TEST_F(BackgroundStartTest, ServingEndsTheStartWithZeroAndThePidFileNamesTheDaemonUntilItsCleanStop)
{
    const fs::path pidFile = dir.write("d.pid", "stale content that is longer\n");
    const Outcome outcome = start(settings(pidFile), [this](BackgroundStart& background) {
        std::fputs("a line while starting\n", stderr);
        background.serving();
        background.serving();  // only the first counts
        std::fputs("a line while serving\n", stderr);
        untilTold();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "a line while starting\n");
    ASSERT_GT(outcome.daemon, 0);
    EXPECT_EQ(outcome.daemon, outcome.session) << "the daemon leads a new session";
    EXPECT_EQ(qn_testing::TempDir::read(pidFile), std::to_string(outcome.daemon) + "\n");
    EXPECT_EQ(qn_testing::TempDir::modeOf(pidFile), 0644u);
    // Serving, its standard error is a copy of its standard input.
    EXPECT_TRUE(waitFor([this] { return qn_testing::TempDir::read(input) == "a line while serving\n"; }));

    tell();
    EXPECT_TRUE(waitFor([&] { return !fs::exists(pidFile); })) << "the clean stop removes the pid file";
}

TEST_F(BackgroundStartTest, TheCleanStopLeavesAPidFileThatAnotherStartWrote)
{
    const fs::path pidFile = dir / "d.pid";
    const Outcome outcome = start(settings(pidFile), [this](BackgroundStart& background) {
        background.serving();
        untilTold();
    });
    EXPECT_EQ(outcome.status, 0);
    dir.write("d.pid", "4321\n");
    tell();
    EXPECT_TRUE(waitFor([this] { return fs::exists(dir / "ended"); }));
    EXPECT_EQ(qn_testing::TempDir::read(pidFile), "4321\n");
}

TEST_F(BackgroundStartTest, AnUnwritablePidFileIsOneWarningAndTheStartGoesOn)
{
    const fs::path pidFile = dir / "missing-dir" / "d.pid";
    const Outcome outcome = start(settings(pidFile), [](BackgroundStart& background) { background.serving(); });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "test-daemon: no pid file: cannot write " + pidFile.string() + ": " +
                                  std::generic_category().message(ENOENT) + "\n");
    EXPECT_FALSE(fs::exists(pidFile));
}

// A daemon that ends before it serves: its lines, then the starting process's own, and its
// status (never 0).
TEST_F(BackgroundStartTest, ADaemonThatEndsBeforeItServesEndsTheStartWithItsStatus)
{
    struct Case {
        const char* what;
        std::function<void()> end;
        int status;
        std::string told;
    };
    const Case cases[] = {
        {"status 3", [] { ::_exit(3); }, 3, "ended with status 3 before it served"},
        {"status 0", [] { ::_exit(0); }, 1, "ended with status 0 before it served"},
        {"killed", [] { ::raise(SIGKILL); }, 128 + SIGKILL,
         "ended by signal 9 (" + std::string(::strsignal(SIGKILL)) + ") before it served"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pidFile = dir / "d.pid";
        const Outcome outcome = start(settings(pidFile), [&c](BackgroundStart&) {
            std::fputs("test-daemon: cannot listen on 127.0.0.1:9 (TCP, control): Address already in use\n", stderr);
            c.end();
        });
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errors,
                  "test-daemon: cannot listen on 127.0.0.1:9 (TCP, control): Address already in use\n"
                  "test-daemon: not started: process " + std::to_string(outcome.daemon) + " " + c.told + "\n");
        EXPECT_FALSE(fs::exists(pidFile));
    }
}

// Past the bound the daemon is stopped, with SIGKILL when SIGTERM does not end it, and the
// start fails; the starting process does not end before the daemon did.
TEST_F(BackgroundStartTest, ADaemonThatDoesNotServeWithinTheBoundIsStopped)
{
    for (const bool ignoresSigterm : {false, true}) {
        SCOPED_TRACE(ignoresSigterm ? "SIGTERM ignored" : "SIGTERM ends it");
        BackgroundStart::Settings bounded = settings();
        bounded.servingWaitMs = 300;
        bounded.stopWaitMs = 200;
        const Outcome outcome = start(bounded, [ignoresSigterm](BackgroundStart&) {
            if (ignoresSigterm)
                ::signal(SIGTERM, SIG_IGN);
            for (int i = 0; i < 1000; ++i)
                uni::sleepMs(10);
        });
        EXPECT_EQ(outcome.status, 1);
        std::string told = "test-daemon: not started: process " + std::to_string(outcome.daemon) +
                           " does not serve after 0.3 s; stopping it\n";
        if (ignoresSigterm)
            told += "test-daemon: process " + std::to_string(outcome.daemon) +
                    " did not end 0.2 s after SIGTERM; killing it\n";
        EXPECT_EQ(outcome.errors, told);
        EXPECT_NE(::kill(outcome.daemon, 0), 0) << "the daemon outlived its start";
    }
}

// Signals of a daemon that leads its own session: a SIGINT or SIGTERM to the starting process
// reaches it through that process, which ends once the daemon has, with the signal's status,
// also when the starting process had a handler of its own (as the daemon installs before it
// forks) that would have kept it waiting.
volatile sig_atomic_t daemonStopSignal = 0;

TEST_F(BackgroundStartTest, AStopSignalToTheStartingProcessStopsTheDaemonAndEndsTheStart)
{
    struct Case {
        int signalNumber;
        bool starterHandles;
    };
    for (const Case c : {Case {SIGTERM, false}, Case {SIGINT, true}}) {
        SCOPED_TRACE(::strsignal(c.signalNumber));
        const fs::path pidFile = dir / "d.pid";
        const auto ownHandler = [] { ::signal(SIGINT, [](int) {}); };
        const Outcome outcome = start(
            settings(pidFile),
            [this](BackgroundStart&) {
                // Ends as qorinet-sys does on these signals: by returning.
                ::signal(SIGINT, [](int signalNumber) { daemonStopSignal = signalNumber; });
                ::signal(SIGTERM, [](int signalNumber) { daemonStopSignal = signalNumber; });
                for (int i = 0; i < 1000 && daemonStopSignal == 0; ++i)
                    uni::sleepMs(10);
                std::ofstream(dir / "stopped_by") << daemonStopSignal << '\n';
            },
            c.signalNumber, c.starterHandles ? std::function<void()>(ownHandler) : std::function<void()>());
        EXPECT_EQ(outcome.status, 128 + c.signalNumber);
        EXPECT_EQ(outcome.errors, "test-daemon: not started: signal " + std::to_string(c.signalNumber) + " (" +
                                      ::strsignal(c.signalNumber) + ") before process " +
                                      std::to_string(outcome.daemon) + " served; stopping it\n");
        EXPECT_EQ(qn_testing::TempDir::read(dir / "stopped_by"), std::to_string(c.signalNumber) + "\n");
        EXPECT_NE(::kill(outcome.daemon, 0), 0) << "the daemon outlived its start";
        EXPECT_FALSE(fs::exists(pidFile));
        fs::remove(dir / "stopped_by");
    }
}

// The daemons' own start, before they fork: SIGPIPE ignored, the stop signals caught.
void prepareAsTheDaemonsDo()
{
    uni::ignoreBrokenPipes();
    uni::catchStopSignals();
}

// A starting process that a closed terminal hung up, or a service manager killed, while the
// daemon was not serving yet: the daemon's lines and its ready byte go into pipes nobody reads
// any more, and it serves on, its pid file naming it, until its clean stop.
TEST_F(BackgroundStartTest, ADaemonServesOnWhenItsStartingProcessHasGone)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << "the orphaned daemon is reaped here";
    for (const int signalNumber : {SIGHUP, SIGKILL}) {
        SCOPED_TRACE(::strsignal(signalNumber));
        for (const char* name : {"gone", "served", "stop", "ended"})
            fs::remove(dir / name);
        const fs::path pidFile = dir / "d.pid";
        const Outcome outcome = start(
            settings(pidFile),
            [this](BackgroundStart& background) {
                waitFor([this] { return fs::exists(dir / "gone"); });
                std::fputs("a line that nobody reads\n", stderr);
                background.serving();
                std::fputs("a line while serving\n", stderr);
                dir.write("served", "");
                untilTold();
            },
            signalNumber, prepareAsTheDaemonsDo);
        EXPECT_EQ(outcome.endedBy, signalNumber) << "the starting process outlived the signal";
        dir.write("gone", "");
        EXPECT_TRUE(waitFor([this] { return fs::exists(dir / "served"); })) << "the daemon did not serve";
        EXPECT_EQ(qn_testing::TempDir::read(pidFile), std::to_string(outcome.daemon) + "\n");
        tell();
        int status = -1;
        EXPECT_EQ(::waitpid(outcome.daemon, &status, 0), outcome.daemon);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the daemon's status " << status;
        EXPECT_TRUE(fs::exists(dir / "ended"));
        EXPECT_FALSE(fs::exists(pidFile)) << "the clean stop removes the pid file";
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A stop signal that came after the handlers were installed but before the fork is the
// starting process's: the daemon starts without it, and the start ends as for a signal before
// the daemon served, with the same line and status, no daemon left. The stop signals stay
// blocked into the daemon (its mask is the one before the fork), so that it looks at its record
// before the signal passed on to it arrives.
TEST_F(BackgroundStartTest, AStopSignalBeforeTheForkStaysWithTheStartingProcess)
{
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signalNumber));
        const fs::path pidFile = dir / "d.pid";
        const Outcome outcome = start(
            settings(pidFile),
            [this](BackgroundStart& background) {
                const int atStart = uni::stopSignalReceived();
                const sigset_t stops = uni::stopSignalSet();
                ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
                // Ends at the first stop it notes, as qorinet-sys does.
                for (int i = 0; i < 1000 && uni::stopSignalReceived() == 0; ++i)
                    uni::sleepMs(10);
                std::ofstream(dir / "stops") << atStart << ' ' << uni::stopSignalReceived() << '\n';
                if (uni::stopSignalReceived() == 0)
                    background.serving();
            },
            0,
            [signalNumber] {
                prepareAsTheDaemonsDo();
                ::raise(signalNumber);
                const sigset_t stops = uni::stopSignalSet();
                ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            });
        EXPECT_EQ(outcome.status, 128 + signalNumber);
        EXPECT_EQ(outcome.errors, "test-daemon: not started: signal " + std::to_string(signalNumber) + " (" +
                                      ::strsignal(signalNumber) + ") before process " +
                                      std::to_string(outcome.daemon) + " served; stopping it\n");
        EXPECT_EQ(qn_testing::TempDir::read(dir / "stops"), "0 " + std::to_string(signalNumber) + "\n")
            << "the daemon's record when it started, then the signal it was stopped with";
        EXPECT_NE(::kill(outcome.daemon, 0), 0) << "the daemon outlived its start";
        EXPECT_FALSE(fs::exists(pidFile));
        fs::remove(dir / "stops");
    }
}

} // namespace background_start_test
