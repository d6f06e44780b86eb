// The analog-input update of one channel of a simulated 73XX high-speed multi-input board: a
// quarter bridge's updateChannel with the I2C transactions it makes, beside the same register
// and I2C accesses replayed straight into the device layer, so that the ratio is what the
// updater costs above its transfers.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "write_recording_backend.h"

namespace {

constexpr int kUpdateParamAll = 16;
constexpr int kOpenBoard = 1;
constexpr int kBridgeChannel = 1;

void check(int result, const char* what)
{
    if (result > 0)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

// The driver started with one multi-input board, opened, its channel 1 a quarter bridge at
// 10 V with a digital low-pass.
struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/mode", "SIMMODE_FORCE");
        config.setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(1, "0200000C", {}, "00000600"));
        config.setValue("log/level", "LogOff");
        config.setValue("thread/enabled", "false");
        // Through the exports, which bring the library's modules with them.
        int reported = 0;
        check(KaLoDriverInit(&reported), "start-up");
        check(KaLoSetParam_i32(0, kOpenBoard, 0), "open");
        for (const auto& [item, value] : {std::pair {"Mode", "Bridge"}, {"InputType", "BRQUARTER3W"},
                                          {"bridgeres", "350"}, {"Excitation", "10 V"}, {"iirfilter_val", "100"}}) {
            std::string target = "BoardId0/AI1";
            std::string name = item;
            std::string text = value;
            check(KaLoSetParamStruct_str(target.data(), name.data(), text.data()), item);
        }
        check(KaLoSetParam_i32(0, kUpdateParamAll, 0), "first update");
    }
    ~Fixture() { KaLoDriverDeInit(); }

    static paramupdateai::IfChannelUpdate& updater()
    {
        return *QorinBoardMgr::instance()->getBoard(0)->getBackends()->getChannelUpdateAI();
    }
    // The accesses of one update of the channel, in order.
    static std::vector<qn_bench::DeviceAccess> recordedUpdate()
    {
        qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
        check(updater().updateChannel(kBridgeChannel), "updateChannel");
        return recorder.accesses;
    }
};

size_t transactionsOf(const std::vector<qn_bench::DeviceAccess>& accesses)
{
    size_t starts = 0;
    for (const qn_bench::DeviceAccess& access : accesses)
        starts += access.kind == qn_bench::DeviceAccess::I2cWrite && access.start ? 1 : 0;
    return starts;
}

void BM_UpdateChannel(benchmark::State& state)
{
    Fixture fixture;
    const size_t transactions = transactionsOf(Fixture::recordedUpdate());
    for (auto _ : state)
        benchmark::DoNotOptimize(Fixture::updater().updateChannel(kBridgeChannel));
    state.counters["i2c_transactions"] = static_cast<double>(transactions);
}
BENCHMARK(BM_UpdateChannel)->Unit(benchmark::kMicrosecond);

void BM_SameTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<qn_bench::DeviceAccess> accesses = Fixture::recordedUpdate();
    for (auto _ : state)
        qn_bench::replayAccesses(accesses);
    state.counters["accesses_per_update"] = static_cast<double>(accesses.size());
    state.counters["i2c_transactions"] = static_cast<double>(transactionsOf(accesses));
}
BENCHMARK(BM_SameTransfersReplayed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
