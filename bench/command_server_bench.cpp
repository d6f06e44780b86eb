// The command connection over loopback with the built library in forced simulation: a
// CMD_GETPARAM_I32 round trip beside its stages (a raw TCP echo of the same byte counts, the
// framing and digests alone, the library call alone), a 20 kB CMD_GETPARAMSTRUCT_STR beside a
// raw TCP echo of its byte counts, and the time from startServer to the first approved
// connection with 16 simulated boards beside the scan's library calls made without the server.
// The round trips also count the CPU time of the whole process (both ends) per call: on a
// machine that other work shares, the figure that wall-clock waits do not blur.

#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "testing/temp_dir.h"

#include "loopback_echo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using node_connection_testing::TestClient;
using qorinet_api::QORINetServer;


// The library's directories in a temporary directory for the whole program.
const qn_testing::TempDir& libraryHome()
{
    static const qn_testing::TempDir* const home = [] {
        auto* dir = new qn_testing::TempDir;
        for (const char* name : {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR", "ZORVATEK_QORIN_SYSTEM_DIR",
                                 "ZORVATEK_QORIN_HWTEST_DIR", "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE",
                                 "ZORVATEK_HOME"})
            ::setenv(name, (*dir / name).c_str(), 1);
        return dir;
    }();
    return *home;
}

void setText(std::string target, std::string item, std::string value)
{
    hxcorEntryPoints.KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

// The daemon's servers on a loopback port, the library loaded with `boards` simulated boards.
std::unique_ptr<QORINetServer> makeServer(int boards)
{
    libraryHome();
    QORINetServer::QORINetServerParameters parameters;
    parameters.addressMode = 0;
    parameters.basePort = node_connection_testing::freeLoopbackPort();
    parameters.addresses = {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    QORINetServer::Parts parts = QORINetServer::daemonParts(parameters);
    parts.isHostReachable = [](const std::string&) { return 1; };
    parts.loadLibrary = [boards] {
        const int level = qorinet_api::hxcorApiLoader::load(QN_HXCOR_API_LIBRARY);
        if (level > 0) {
            setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE");
            setText("driver/api/config/simulation", "simulatedboards", qn_testing::catalogueBoardDefinitions(boards));
            setText("driver/api/config/log", "level", "LogOff");
        }
        return level;
    };
    parts.unloadLibrary = [] { qorinet_api::hxcorApiLoader::unload(); };
    auto server = std::make_unique<QORINetServer>(parameters, std::move(parts));
    return server->isApiLoaded() ? std::move(server) : nullptr;
}

// An approved client of a started server; null when the server did not answer within
// replyAttempts receive time-outs of the client.
std::unique_ptr<TestClient> approvedClient(QORINetServer& server, int replyAttempts = 25)
{
    auto client = std::make_unique<TestClient>(static_cast<uint16_t>(server.getPorts().getCtrlPort()));
    if (!client->connected() || client->sendClientInfo("<data_port>9</data_port>") <= 0)
        return nullptr;
    const node_connection_testing::Frame reply = client->receive(replyAttempts);
    return reply.result > 0 && reply.u32(0) == 0 ? std::move(client) : nullptr;
}

std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

std::vector<uint8_t> document(const std::string& xml)
{
    std::vector<uint8_t> out(8 + xml.size(), 0);
    const auto length = static_cast<uint32_t>(xml.size());
    std::memcpy(out.data() + 4, &length, sizeof length);
    std::memcpy(out.data() + 8, xml.data(), xml.size());
    return out;
}

struct Started {
    std::unique_ptr<QORINetServer> server;
    std::unique_ptr<TestClient> client;
};

Started startedWithClient(benchmark::State& state, int boards)
{
    Started s;
    s.server = makeServer(boards);
    if (!s.server || s.server->startServer() != 0 || !(s.client = approvedClient(*s.server)))
        state.SkipWithError("no server with the built library");
    return s;
}

// One request and its reply; false when none came.
bool roundTrip(TestClient& client, uint16_t command, const std::vector<uint8_t>& payload, size_t& replyBytes)
{
    if (client.send(command, payload) <= 0)
        return false;
    const node_connection_testing::Frame reply = client.receive();
    replyBytes = reply.payload.size();
    return reply.result > 0;
}

void BM_RawTcpEcho(benchmark::State& state)
{
    rawEcho(state, kRequestBytes, kReplyBytes);
}
BENCHMARK(BM_RawTcpEcho)->UseRealTime();

// The protocol's own work on both sides, without the server: framed, digested messages of the
// sizes of a CMD_GETPARAM_I32 round trip, read and checked as the server reads them.
void BM_FramedEcho(benchmark::State& state)
{
    Loopback loop;
    if (!loop.connect()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::thread echo([&loop] {
        qorinet_api::QORINetBase framing;
        qorinet_api::StreamReadAhead readAhead;
        std::vector<uint8_t> message(8192);
        uint32_t command = 0;
        uint32_t length = 0;
        std::vector<uint8_t> reply(kReplyBytes, 0);
        while (framing.receiveStreamMessage(loop.server, readAhead, message, command, length,
                                            qorinet_api::ReceiveLimits::commandConnection())
               > 0)
            framing.sendMessage(loop.server, reply.data(), static_cast<uint16_t>(command | 0x4000), 16);
    });
    const std::vector<uint8_t> request = words({0, 1});
    const ProcessCpu cpu;
    for (auto _ : state) {
        size_t replyBytes = 0;
        if (!roundTrip(*loop.client, 33, request, replyBytes) || replyBytes != 16) {
            state.SkipWithError("echo ended");
            break;
        }
    }
    cpu.report(state);
    loop.client->close();
    echo.join();
}
BENCHMARK(BM_FramedEcho)->UseRealTime();

// The library call the round trip below makes, called here directly.
void BM_LibraryGetParamI32(benchmark::State& state)
{
    Started s = startedWithClient(state, 1);
    if (!s.client)
        return;
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hxcorEntryPoints.KaLoGetParam_i32(0, 1, &value));
}
BENCHMARK(BM_LibraryGetParamI32);

void BM_GetParamI32RoundTrip(benchmark::State& state)
{
    Started s = startedWithClient(state, 1);
    if (!s.client)
        return;
    const std::vector<uint8_t> request = words({0, 1});
    size_t replyBytes = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        if (!roundTrip(*s.client, 33, request, replyBytes) || replyBytes != 16) {
            state.SkipWithError("no reply");
            break;
        }
    }
    cpu.report(state);
}
BENCHMARK(BM_GetParamI32RoundTrip)->UseRealTime();

// The request of the configuration text below.
std::vector<uint8_t> longTextRequest()
{
    return document("<Cmd><target>driver/api/config/simulation</target><command>simulatedenclosures</command></Cmd>");
}

// A configuration text of 20,000 bytes: the first call finds the buffer too small, the length
// query and the second call follow, and the reply is 20,009 bytes.
void BM_GetParamStructStr20k(benchmark::State& state)
{
    Started s = startedWithClient(state, 1);
    if (!s.client)
        return;
    const std::string prefix = "<SimulatedEnclosures><!--";
    const std::string suffix = "--></SimulatedEnclosures>";
    setText("driver/api/config/simulation", "simulatedenclosures",
            prefix + std::string(kLongText - prefix.size() - suffix.size(), 'x') + suffix);
    const std::vector<uint8_t> request = longTextRequest();
    size_t replyBytes = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        if (!roundTrip(*s.client, 49, request, replyBytes) || replyBytes != kLongText + 9) {
            state.SkipWithError("no 20 kB reply");
            break;
        }
    }
    cpu.report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (kLongText + 9)));
}
BENCHMARK(BM_GetParamStructStr20k)->UseRealTime();

// Raw TCP of the same byte counts as the 20 kB round trip.
void BM_RawTcpEcho20k(benchmark::State& state)
{
    const auto requestBytes = static_cast<uint32_t>(longTextRequest().size()) + qorinet_api::kMessageOverhead;
    const auto replyBytes = static_cast<uint32_t>(kLongText + 9) + qorinet_api::kMessageOverhead;
    rawEcho(state, requestBytes, replyBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (kLongText + 9)));
}
BENCHMARK(BM_RawTcpEcho20k)->UseRealTime();

constexpr int kStartBoards = 16;
// The client's receive time-outs (200 ms each) that the start-up may take: two minutes, far
// more than the scan of the boards needs even on a loaded machine.
constexpr int kStartReplyAttempts = 600;

// startServer to the reply of the first client's client-information request: the scan runs
// on the server's thread before its first accept round.
void BM_StartToFirstAccept(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QORINetServer> server = makeServer(kStartBoards);
        state.ResumeTiming();
        if (!server || server->startServer() != 0 || !approvedClient(*server, kStartReplyAttempts)) {
            state.SkipWithError("no server with the built library");
            break;
        }
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
    state.counters["boards"] = kStartBoards;
}
BENCHMARK(BM_StartToFirstAccept)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// KaLoDriverInit and the scan's queries, called on this thread with no server running.
void BM_ScanWithoutServer(benchmark::State& state)
{
    uint32_t boards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QORINetServer> server = makeServer(kStartBoards);
        state.ResumeTiming();
        if (!server) {
            state.SkipWithError("no built library");
            break;
        }
        boards = server->scanDevice();
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
    state.counters["boards"] = boards;
}
BENCHMARK(BM_ScanWithoutServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
