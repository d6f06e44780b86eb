// The shipped daemon from outside (spawned_daemon.h): a client of this process makes
// CMD_GETPARAM_I32 round trips and 20 kB CMD_GETPARAMSTRUCT_STR round trips on its command
// connection. Each round of them is paired with a round of raw TCP echoes of the same byte
// counts on a loopback connection of this process, the two in turn, so that a drift of the
// shared machine's speed moves both. The daemon keeps its default log level.

#include "qorinet_api/common/src/qorinet_base.h"

#include "loopback_echo.h"
#include "spawned_daemon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using spawned_daemon::Daemon;
using spawned_daemon::daemonClient;
using spawned_daemon::Frame;
using spawned_daemon::median;
using spawned_daemon::seconds;
using spawned_daemon::TestClient;
using spawned_daemon::textRequest;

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
