// The shipped daemon from outside: the built qorinet-srv --debugsim runs as a child process on
// ports of its own, and a client of this process makes CMD_GETPARAM_I32 round trips and
// 20 kB CMD_GETPARAMSTRUCT_STR round trips on its command connection, beside raw TCP echoes of
// the same byte counts in the same run. The daemon keeps its default log level.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "testing/temp_dir.h"

#include "loopback_echo.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using node_connection_testing::Frame;
using node_connection_testing::TestClient;

// --debugsim listens on the loopback interface's address.
constexpr const char* kNodeAddress = "127.0.0.1";
// The node's ports from its base up to the local control port.
constexpr uint16_t kPortSpan = 17;

bool portFree(int type, uint16_t port)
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
uint16_t freeBasePort()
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
        std::vector<std::string> arguments = {QN_SERVER_PROGRAM, "--debugsim", "--port=" + std::to_string(port_)};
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

std::unique_ptr<TestClient> daemonClient(benchmark::State& state)
{
    Daemon& daemon = Daemon::instance();
    auto client = daemon.running() ? daemon.approvedClient() : nullptr;
    if (!client)
        state.SkipWithError("the daemon did not approve a client");
    return client;
}

std::vector<uint8_t> textRequest(const std::string& target, const std::string& item, const std::string& value = {})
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

// The reply's payload size, -1 when none came.
int64_t roundTrip(TestClient& client, uint16_t command, const std::vector<uint8_t>& payload)
{
    if (client.send(command, payload) <= 0)
        return -1;
    const Frame reply = client.receive();
    return reply.result > 0 ? static_cast<int64_t>(reply.payload.size()) : -1;
}

void BM_DaemonGetParamI32RoundTrip(benchmark::State& state)
{
    const auto client = daemonClient(state);
    if (!client)
        return;
    std::vector<uint8_t> request(8, 0);
    const uint32_t code = 1;
    std::memcpy(request.data() + 4, &code, sizeof code);
    for (auto _ : state) {
        if (roundTrip(*client, 33, request) != 16) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(BM_DaemonGetParamI32RoundTrip)->UseRealTime();

void BM_DaemonRawTcpEcho(benchmark::State& state)
{
    rawEcho(state, kRequestBytes, kReplyBytes);
}
BENCHMARK(BM_DaemonRawTcpEcho)->UseRealTime();

// A configuration text of 20,000 bytes, set through the daemon: the reply is 20,009 bytes.
void BM_DaemonGetParamStructStr20k(benchmark::State& state)
{
    const auto client = daemonClient(state);
    if (!client)
        return;
    // Escaped in the request; the library stores the text itself, kLongText bytes.
    const std::string target = "driver/api/config/simulation";
    const std::string prefix = "&lt;SimulatedEnclosures&gt;&lt;!--";
    const std::string suffix = "--&gt;&lt;/SimulatedEnclosures&gt;";
    const std::string escaped = prefix + std::string(kLongText - 50, 'x') + suffix;
    if (roundTrip(*client, 48, textRequest(target, "simulatedenclosures", escaped)) < 0) {
        state.SkipWithError("the text was not set");
        return;
    }
    const std::vector<uint8_t> request = textRequest(target, "simulatedenclosures");
    const size_t expected = kLongText + 9;
    for (auto _ : state) {
        if (roundTrip(*client, 49, request) != static_cast<int64_t>(expected)) {
            state.SkipWithError("no 20 kB reply");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expected));
}
BENCHMARK(BM_DaemonGetParamStructStr20k)->UseRealTime();

void BM_DaemonRawTcpEcho20k(benchmark::State& state)
{
    const auto requestBytes =
        static_cast<uint32_t>(textRequest("driver/api/config/simulation", "simulatedenclosures").size())
        + qorinet_api::kMessageOverhead;
    const auto replyBytes = static_cast<uint32_t>(kLongText + 9) + qorinet_api::kMessageOverhead;
    rawEcho(state, requestBytes, replyBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (kLongText + 9)));
}
BENCHMARK(BM_DaemonRawTcpEcho20k)->UseRealTime();

} // namespace
