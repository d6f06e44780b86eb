// CMD_UPDATE_PARAM_ALL on 16 opened simulated boards with every update forced, beside
// replaying the register writes that one such round made straight through the device layer:
// the ratio is what the updaters cost above the writes themselves.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "driver_bench_environment.h"
#include "qorin_api/api/qorin_main/driver_init.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/top_level_api/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/sim_config/api_configuration.h"
#include "write_recording_backend.h"

namespace {

constexpr int kBoards = 16;
constexpr int kUpdateParamAll = 16;
constexpr int kOpenBoardAll = 1104;
constexpr int kCloseBoardAll = 1105;

void check(int result, const char* what)
{
    if (result > 0)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

// The driver started with the boards, all opened, every update forced.
struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(kBoards, false);
        int reported = 0;
        check(driverInit(&reported), "start-up");
        check(InternalSetParam_i32(0, kOpenBoardAll, 0, true), "open of all boards");
        ApiRuntimeSettings& settings = apiRuntimeSettings();
        settings.forceUpdateAcq = settings.forceUpdateMux = true;
        settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt = true;
    }
    ~Fixture()
    {
        ApiRuntimeSettings& settings = apiRuntimeSettings();
        settings.forceUpdateAcq = settings.forceUpdateMux = false;
        settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt = false;
        InternalSetParam_i32(0, kCloseBoardAll, 0, true);
        driverDeInit();
    }

    // Every board's update; the fold of warnings is not an error here.
    static void updateAll()
    {
        for (int board = 0; board < kBoards; ++board)
            check(InternalSetParam_i32(board, kUpdateParamAll, 0, true), "update of all parameters");
    }
};

void BM_UpdateParamAll(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        Fixture::updateAll();
    state.SetItemsProcessed(state.iterations() * kBoards);
}
BENCHMARK(BM_UpdateParamAll)->Unit(benchmark::kMillisecond);

void BM_SameRegisterWritesDirect(benchmark::State& state)
{
    Fixture fixture;
    std::vector<qn_bench::RegisterWrite> writes;
    {
        qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
        Fixture::updateAll();
        writes = recorder.writes;
    }
    for (auto _ : state)
        for (const qn_bench::RegisterWrite& w : writes)
            benchmark::DoNotOptimize(DevRegisterWrite(w.handle, w.bar, w.offset, w.value));
    state.SetItemsProcessed(state.iterations() * kBoards);
    state.counters["writes_per_round"] = static_cast<double>(writes.size());
}
BENCHMARK(BM_SameRegisterWritesDirect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
