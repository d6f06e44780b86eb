// The shipped daemon from outside: the built qorinet-srv --debugsim runs as a child process on
// ports of its own, and a client of this process makes CMD_GETPARAM_I32 round trips and
// 20 kB CMD_GETPARAMSTRUCT_STR round trips on its command connection. Each round of them is
// paired with a round of raw TCP echoes of the same byte counts on a loopback connection of
// this process, the two in turn, so that a drift of the shared machine's speed moves both.
// The daemon keeps its default log level. QN_DAEMON_PROGRAM names another build of qorinet-srv
// to measure in place of the one built here, e.g. that of an earlier commit.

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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// A round's calls: about 50 ms of daemon round trips on a quiet machine.
constexpr int kShortCalls = 2000;
constexpr int kLongCalls = 500;
constexpr int kRounds = 21;

double seconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration is one pair: a round of `calls` daemon round trips and a round of as many raw
// echoes, the one or the other first in turn, after one pair that is not counted. The counters
// are over the rounds: the ratio's median, smallest and largest round, the medians of either
// side's time per call, and the daemon's CPU time per call.
template <class DaemonCall>
void pairedRounds(benchmark::State& state, DaemonCall daemonCall, RawEcho& echo, int calls)
{
    using Clock = std::chrono::steady_clock;
    const auto daemonRound = [&] {
        const auto start = Clock::now();
        for (int call = 0; call < calls; ++call)
            if (!daemonCall())
                return -1.0;
        return seconds(Clock::now() - start) / calls;
    };
    const auto rawRound = [&] {
        const auto start = Clock::now();
        for (int call = 0; call < calls; ++call)
            if (!echo.roundTrip())
                return -1.0;
        return seconds(Clock::now() - start) / calls;
    };
    if (daemonRound() < 0 || rawRound() < 0) {
        state.SkipWithError("no reply");
        return;
    }
    std::vector<double> daemonTimes;
    std::vector<double> rawTimes;
    std::vector<double> ratios;
    const double cpuStart = Daemon::instance().cpuSeconds();
    for (auto _ : state) {
        const bool daemonFirst = ratios.size() % 2 == 0;
        const double first = daemonFirst ? daemonRound() : rawRound();
        const double second = daemonFirst ? rawRound() : daemonRound();
        const double daemon = daemonFirst ? first : second;
        const double raw = daemonFirst ? second : first;
        if (daemon < 0 || raw < 0) {
            state.SkipWithError("no reply");
            return;
        }
        daemonTimes.push_back(daemon);
        rawTimes.push_back(raw);
        ratios.push_back(daemon / raw);
    }
    const double daemonCpu = Daemon::instance().cpuSeconds() - cpuStart;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["daemon_us"] = median(daemonTimes) * 1e6;
    state.counters["raw_us"] = median(rawTimes) * 1e6;
    state.counters["daemon_cpu_us"] = daemonCpu * 1e6 / static_cast<double>(ratios.size() * calls);
}

void BM_DaemonGetParamI32AgainstRawEcho(benchmark::State& state)
{
    const auto client = daemonClient(state);
    if (!client)
        return;
    RawEcho echo(kRequestBytes, kReplyBytes);
    if (!echo.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::vector<uint8_t> request(8, 0);
    const uint32_t code = 1;
    std::memcpy(request.data() + 4, &code, sizeof code);
    pairedRounds(state, [&] { return roundTrip(*client, 33, request) == 16; }, echo, kShortCalls);
}
BENCHMARK(BM_DaemonGetParamI32AgainstRawEcho)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// A configuration text of 20,000 bytes, set through the daemon: the reply is 20,009 bytes.
void BM_DaemonGetParamStructStr20kAgainstRawEcho(benchmark::State& state)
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
    const auto expected = static_cast<int64_t>(kLongText + 9);
    RawEcho echo(static_cast<uint32_t>(request.size()) + qorinet_api::kMessageOverhead,
                 static_cast<uint32_t>(expected) + qorinet_api::kMessageOverhead);
    if (!echo.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    pairedRounds(state, [&] { return roundTrip(*client, 49, request) == expected; }, echo, kLongCalls);
}
BENCHMARK(BM_DaemonGetParamStructStr20kAgainstRawEcho)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

} // namespace
