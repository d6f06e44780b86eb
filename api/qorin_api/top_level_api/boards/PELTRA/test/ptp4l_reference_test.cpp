// The management client and the compact system's updater against the real linuxptp tools:
// two ptp4l on the two ends of a veth pair in a network namespace of the test's own, each with
// its own management socket, both free running (software time stamps, the host clock is only
// read).

#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"
#include "qorin_api/top_level_api/update_timing/pmc_service.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"

#include "testing/temp_dir.h"
#include "testing/veth_namespace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ptp4l_reference_test {

namespace {

const std::string kPmc = "/usr/sbin/pmc";
const std::string kPtp4l = "/usr/sbin/ptp4l";

// pmc asking the ptp4l behind one management socket.
class SocketPmc : public uni::IfCommandRunner {
public:
    explicit SocketPmc(std::string socket) : socket_(std::move(socket)) {}
    uni::CommandResult run(const std::vector<std::string>& argv) override
    {
        std::vector<std::string> withSocket {argv.at(0), "-s", socket_};
        withSocket.insert(withSocket.end(), argv.begin() + 1, argv.end());
        return runner_.run(withSocket);
    }

private:
    std::string socket_;
    uni::SpawnCommandRunner runner_ {linuxptp::PMCService::kTimeLimit};
};

class NothingRuns : public uni::IfCommandRunner {
public:
    uni::CommandResult run(const std::vector<std::string>&) override { return {}; }
};

// A program in the background, ended with SIGTERM when the object goes.
class Background {
public:
    explicit Background(const std::vector<std::string>& argv, const std::string& log)
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Background()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

std::filesystem::path writeConfig(const qn_testing::TempDir& dir, const std::string& name, bool slaveOnly)
{
    return dir.write(name + ".conf", "[global]\n"
                                     "free_running 1\n"
                                     "slaveOnly " + std::string(slaveOnly ? "1" : "0") + "\n"
                                     "priority1 " + (slaveOnly ? "200" : "100") + "\n"
                                     "uds_address " + (dir / (name + ".sock")).string() + "\n"
                                     "use_syslog 0\n");
}

// Asks until the key has the wanted value or the deadline passed: the master takes its role only
// after a few announce intervals, and a busy ptp4l may miss pmc's short wait for the answer.
std::string askUntil(linuxptp::PMCService& service, const std::vector<std::string>& commands, const std::string& key,
                     const std::string& wanted, std::chrono::steady_clock::time_point deadline)
{
    std::string value;
    while (value != wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        linuxptp::PMCAnswer answer;
        if (service.execPMC(commands, answer) == 0)
            value = linuxptp::PMCService::getValue(answer, key);
    }
    return value;
}

TEST(Ptp4lReference, TheServiceReadsTheMastersPortState)
{
    if (!std::filesystem::exists(kPtp4l) || !std::filesystem::exists(kPmc))
        GTEST_SKIP() << "linuxptp is not installed";
    qn_testing::TempDir dir;
    const std::string masterConfig = writeConfig(dir, "master", false).string();
    const std::string slaveConfig = writeConfig(dir, "slave", true).string();
    // The body runs in a child of its own: it reports on standard error and by its exit code.
    const int result = qn_testing::runInVethNamespace([&] {
        Background master({kPtp4l, "-2", "-S", "-i", "qa", "-f", masterConfig}, (dir / "master.log").string());
        Background slave({kPtp4l, "-2", "-S", "-i", "qb", "-f", slaveConfig}, (dir / "slave.log").string());
        if (!master.started() || !slave.started())
            return 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        linuxptp::PMCService service(false, std::make_shared<SocketPmc>((dir / "master.sock").string()));
        const std::string port =
            askUntil(service, {"GET PORT_DATA_SET", "GET CURRENT_DATA_SET"}, "portState", "MASTER", deadline);
        linuxptp::PMCService slaveService(false, std::make_shared<SocketPmc>((dir / "slave.sock").string()));
        const std::string slaveOnly = askUntil(slaveService, {"GET SLAVE_ONLY"}, "slaveOnly", "1", deadline);
        if (port == "MASTER" && slaveOnly == "1")
            return 0;
        std::fprintf(stderr, "master port state '%s', slave's slaveOnly '%s'\n%s%s", port.c_str(), slaveOnly.c_str(),
                     qn_testing::TempDir::read(dir / "master.log").c_str(),
                     qn_testing::TempDir::read(dir / "slave.log").c_str());
        return 3;
    });
    if (result == qn_testing::kNoVethNamespace)
        GTEST_SKIP() << "network namespaces are refused here";
    EXPECT_EQ(result, 0);
}

class Ptp4lAbsent : public ::testing::Test, public timing_test::TimingBoard {};

TEST_F(Ptp4lAbsent, PmcAloneGivesNoStateAndNoRole)
{
    if (!std::filesystem::exists(kPmc))
        GTEST_SKIP() << "linuxptp is not installed";
    qn_testing::TempDir dir;
    param_update_timing::PeltraHost host;
    host.pmcRunner = std::make_shared<SocketPmc>((dir / "nobody.sock").string());
    host.runner = std::make_shared<NothingRuns>(); // no systemctl, no phc_ctl
    host.ptp4lDirectory = dir.path().string();
    host.periodFile = (dir / "period").string();
    param_update_timing::UpdateTimingPeltra updater(false, host);

    // Without a ptp4l, pmc prints only what it sends and ends with 0.
    linuxptp::PMCService service(false, host.pmcRunner);
    linuxptp::PMCAnswer answer;
    EXPECT_EQ(service.execPMC({"GET PORT_DATA_SET"}, answer), 0);
    EXPECT_TRUE(answer.empty());

    int32_t state = -1;
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(updater.ptpRole(), 0);
}

} // namespace

} // namespace ptp4l_reference_test
