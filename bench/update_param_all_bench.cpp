// CMD_UPDATE_PARAM_ALL on 16 opened simulated boards with every update forced, beside
// replaying the register and I2C accesses that one such round made straight through
// the device layer, in their order: the ratio is what the updaters cost above the transfers.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "write_recording_backend.h"

namespace {

constexpr int kBoards = 16;
constexpr int kUpdateParamAll = 16;
constexpr int kOpenBoardAll = 1104;
constexpr int kCloseBoardAll = 1105;
constexpr int32_t kRefPosOutEn = 4;
constexpr int32_t kVolt = 0x10000;

void check(int result, const char* what)
{
    if (result > 0)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

// The driver started through its exports with the boards, all opened, every update forced.
struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(kBoards, false);
        int reported = 0;
        check(KaLoDriverInit(&reported), "start-up");
        check(KaLoSetParam_i32(0, kOpenBoardAll, 0), "open of all boards");
        // The reference outputs at 1 V (a forced update writes them too; the board reset that
        // would load their defaults is not part of an open yet).
        for (int board = 0; board < kBoards; ++board)
            deviceTable().records.at(static_cast<size_t>(board)).m_aref_channel = {kRefPosOutEn, 1.0F, kVolt};
        ApiRuntimeSettings& settings = apiRuntimeSettings();
        settings.forceUpdateAcq = settings.forceUpdateMux = true;
        settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt = true;
    }
    ~Fixture()
    {
        ApiRuntimeSettings& settings = apiRuntimeSettings();
        settings.forceUpdateAcq = settings.forceUpdateMux = false;
        settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt = false;
        KaLoSetParam_i32(0, kCloseBoardAll, 0);
        KaLoDriverDeInit();
    }

    // Every board's update; the fold of warnings is not an error here.
    static void updateAll()
    {
        for (int board = 0; board < kBoards; ++board)
            check(KaLoSetParam_i32(board, kUpdateParamAll, 0), "update of all parameters");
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

void BM_SameTransfersDirect(benchmark::State& state)
{
    Fixture fixture;
    std::vector<qn_bench::DeviceAccess> round;
    {
        qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
        Fixture::updateAll();
        round = recorder.accesses;
    }
    for (auto _ : state)
        qn_bench::replayAccesses(round);
    state.SetItemsProcessed(state.iterations() * kBoards);
    state.counters["accesses_per_round"] = static_cast<double>(round.size());
}
BENCHMARK(BM_SameTransfersDirect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
