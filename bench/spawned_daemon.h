#pragma once

// The shipped daemon from outside: the built qorinet-srv --debugsim as a child process on ports
// of its own, for the whole benchmark program. QN_DAEMON_PROGRAM names another build of
// qorinet-srv to measure in place of the one built here, e.g. that of an earlier commit.

#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "testing/temp_dir.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace spawned_daemon {

using node_connection_testing::Frame;
using node_connection_testing::TestClient;

// --debugsim listens on the loopback interface's address.
inline constexpr const char* kNodeAddress = "127.0.0.1";
// The node's ports from its base up to the local control port.
inline constexpr uint16_t kPortSpan = 17;

inline bool portFree(int type, uint16_t port)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

// A base port whose node ports are free now, below the usual ephemeral range; 0 when none.
inline uint16_t freeBasePort()
{
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pick(20000, 32000);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto base = static_cast<uint16_t>(pick(random));
        bool free = true;
        for (uint16_t offset = 0; offset < kPortSpan && free; ++offset)
            free = portFree(SOCK_STREAM, static_cast<uint16_t>(base + offset))
                   && portFree(SOCK_DGRAM, static_cast<uint16_t>(base + offset));
        if (free)
            return base;
    }
    return 0;
}

// The daemon for the whole program: started on first use, interrupted at exit.
class Daemon {
public:
    static Daemon& instance()
    {
        static Daemon daemon;
        return daemon;
    }

    bool running() const { return pid_ > 0; }
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }

    // CPU seconds of every thread of the daemon so far.
    double cpuSeconds() const
    {
        clockid_t clock {};
        timespec t {};
        if (::clock_getcpuclockid(pid_, &clock) != 0 || ::clock_gettime(clock, &t) != 0)
            return 0;
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    // An approved client; null when the daemon did not approve one within its start-up.
    std::unique_ptr<TestClient> approvedClient() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (running() && std::chrono::steady_clock::now() < end) {
            auto client = std::make_unique<TestClient>(port_, kNodeAddress);
            if (client->connected() && client->sendClientInfo("<data_port>9</data_port>") > 0) {
                const Frame reply = client->receive(50);
                if (reply.result > 0 && reply.u32(0) == 0)
                    return client;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return nullptr;
    }

    ~Daemon()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGINT);
        for (int wait = 0; wait < 300; ++wait) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    Daemon() : port_(freeBasePort())
    {
        if (port_ == 0)
            return;
        const std::string home = (home_ / "home").string();
        const char* program = std::getenv("QN_DAEMON_PROGRAM");
        std::vector<std::string> arguments = {program != nullptr ? program : QN_SERVER_PROGRAM, "--debugsim", "--port=" + std::to_string(port_)};
        std::vector<std::string> environment = {"HOME=" + home_.path().string(), "ZORVATEK_HOME=" + home,
                                                "ZORVATEK_WRITEABLE=" + home,
                                                "ZORVATEK_SERIAL_NUMBER_FILE=" + (home_ / "serial_number.txt").string(),
                                                "ZORVATEK_QORINET_CTRL_PORT=" + std::to_string(port_ + kPortSpan - 1)};
        if (const char* path = std::getenv("PATH"))
            environment.push_back(std::string("PATH=") + path);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& setting : environment)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, home_.path().c_str());
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
            pid_ = pid;
        posix_spawn_file_actions_destroy(&actions);
    }

    qn_testing::TempDir home_;
    uint16_t port_;
    pid_t pid_ = -1;
};

inline double seconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An approved client of the daemon; null, the benchmark given up, when none was approved.
inline std::unique_ptr<TestClient> daemonClient(benchmark::State& state)
{
    Daemon& daemon = Daemon::instance();
    auto client = daemon.running() ? daemon.approvedClient() : nullptr;
    if (!client)
        state.SkipWithError("the daemon did not approve a client");
    return client;
}

// A text request (CMD_SETPARAMSTRUCT_STR and its kin): u32 unused, u32 length, the document.
inline std::vector<uint8_t> textRequest(const std::string& target, const std::string& item, const std::string& value = {})
{
    std::string xml = "<Cmd><target>" + target + "</target><command>" + item + "</command>";
    if (!value.empty())
        xml += "<string>" + value + "</string>";
    xml += "</Cmd>";
    std::vector<uint8_t> payload(8 + xml.size(), 0);
    const auto length = static_cast<uint32_t>(xml.size());
    std::memcpy(payload.data() + 4, &length, sizeof length);
    std::memcpy(payload.data() + 8, xml.data(), xml.size());
    return payload;
}

} // namespace spawned_daemon
