// The built library in forced simulation, board 0 acquiring at the catalogue board's highest
// sample rate, its samples polled by the version-2 data server and read by a loopback client.
// Reports the sample bytes received beside what the rate promises, any stream end (an overflow
// ends the stream), and the process's CPU time per MB received (the simulator's threads
// included).

#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_data_server_v2.h"
#include "qorinet_api/server/src/test/data_test_client.h"
#include "testing/temp_dir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;
constexpr int kStartAcquisition = 4;
constexpr int kStopAcquisition = 5;
constexpr int kUpdateParamAll = 16;
constexpr int kUpdateParamAcqAll = 17;
constexpr int kOneScanSize = 42;
constexpr int kBufferBlockSize = 258;
constexpr int kBufferBlockCount = 263;
// ProgMax of the catalogue board's "SampleRate".
constexpr int kTopRate = 20000;
constexpr auto kRunTime = std::chrono::seconds(3);

int setText(const std::string& target, const std::string& item, const std::string& value)
{
    std::vector<char> t(target.begin(), target.end());
    std::vector<char> i(item.begin(), item.end());
    std::vector<char> v(value.begin(), value.end());
    t.push_back('\0');
    i.push_back('\0');
    v.push_back('\0');
    return hxcorEntryPoints.KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

double cpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What the client has received: sample-block payload bytes and stream ends.
struct Received {
    int64_t sampleBytes = 0;
    int64_t streamEnds = 0;
};

// One packet; false on a time-out or a closed connection.
bool readPacket(qn_datatest::DataClient& client, Received& received)
{
    const auto packet = client.readPacket();
    if (!packet)
        return false;
    if ((packet->header.flags & 0x0F) == 0)
        received.sampleBytes += packet->header.length;
    else if (packet->header.flags == 0x81 && packet->header.value == 2)
        ++received.streamEnds;
    return true;
}

// The library's directories inside a temporary directory while it exists.
class LibraryDirectories {
public:
    explicit LibraryDirectories(const qn_testing::TempDir& dir)
    {
        for (const char* name : {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR", "ZORVATEK_QORIN_SYSTEM_DIR",
                                 "ZORVATEK_QORIN_HWTEST_DIR", "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE",
                                 "ZORVATEK_HOME"})
            ::setenv(name, (dir / name).c_str(), 1);
    }
};

void BM_SimulatedBoardStream(benchmark::State& state)
{
    qn_testing::TempDir dir;
    LibraryDirectories directories(dir);
    if (qorinet_api::hxcorApiLoader::load(QN_HXCOR_API_LIBRARY) <= 0) {
        state.SkipWithError("library not loaded");
        return;
    }
    auto& api = hxcorEntryPoints;
    int boards = 0;
    if (setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE") != 0 || api.KaLoDriverInit(&boards) != 0
        || api.KaLoSetParam_i32(0, kOpenBoard, 0) != 0) {
        state.SkipWithError("simulated board 0 did not open");
        qorinet_api::hxcorApiLoader::unload();
        return;
    }
    // Every analog input the board has, at the top rate.
    int channels = 0;
    while (channels < 64 && setText("BoardId0/AI" + std::to_string(channels), "Used", "True") == 0)
        ++channels;
    setText("BoardId0/AcqProp", "SampleRate", std::to_string(kTopRate));
    // The library hands samples over a block at a time: blocks of 10 ms, as the server's.
    api.KaLoSetParam_i32(0, kBufferBlockSize, kTopRate / 100);
    api.KaLoSetParam_i32(0, kBufferBlockCount, 64);
    if (api.KaLoSetParam_i32(0, kUpdateParamAll, 0) > 0)
        api.KaLoSetParam_i32(0, kUpdateParamAcqAll, 0);
    int scanSize = 0;
    api.KaLoGetParam_i32(0, kOneScanSize, &scanSize);

    const uint16_t port = qn_datatest::freePort();
    Received received;
    double cpu = 0;
    double wall = 0;
    {
        qorinet_api::QorinetDataServerV2 server(0, false);
        server.configure({uni::IpAddressPair("127.0.0.1", std::string("255.0.0.0"))},
                         qorinet_api::QORINetPorts(port - 10, port));
        server.start();
        server.setBoardCount(1);
        // Blocks of 10 ms.
        server.configureDaq(0, kTopRate / 100);
        server.connectionUp(0x20200, "127.0.0.1", 0);
        qn_datatest::DataClient client("127.0.0.1", port);
        client.setTimeout(std::chrono::seconds(1));
        if (!client.connected() || client.read(76).size() != 76 || api.KaLoSetParam_i32(0, kStartAcquisition, 0) != 0) {
            state.SkipWithError("no data connection or the acquisition did not start");
        } else {
            server.startAcquisition(0);
            for (auto _ : state) {
                // The first block shows that samples flow; the measured run starts there.
                if (!readPacket(client, received) || received.sampleBytes == 0) {
                    state.SkipWithError("no samples from the simulated board");
                    break;
                }
                received = Received {};
                const double cpuStart = cpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                while (std::chrono::steady_clock::now() - start < kRunTime && readPacket(client, received)) {
                }
                wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                cpu = cpuSeconds() - cpuStart;
            }
            server.stopSamplers();
            api.KaLoSetParam_i32(0, kStopAcquisition, 0);
            server.stopAcquisition(0);
        }
        client.close();
        server.stop();
    }
    api.KaLoSetParam_i32(0, kCloseBoard, 0);
    qorinet_api::hxcorApiLoader::unload();

    const double megabytes = static_cast<double>(received.sampleBytes) / 1e6;
    state.counters["channels"] = channels;
    state.counters["scan_bytes"] = scanSize;
    state.counters["MB_per_s"] = wall > 0 ? megabytes / wall : 0;
    state.counters["promised_MB_per_s"] = static_cast<double>(scanSize) * kTopRate / 1e6;
    state.counters["stream_ends"] = static_cast<double>(received.streamEnds);
    state.counters["cpu_s_per_MB"] = megabytes > 0 ? cpu / megabytes : 0;
}

BENCHMARK(BM_SimulatedBoardStream)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
