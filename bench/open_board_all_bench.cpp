// CMD_OPEN_BOARD_ALL on 16 simulated boards of the shipped catalogue, one board after the
// other against one task per board on the driver's pool, beside opening each board's device
// alone (the part of an open that no pool can share out); 7324 dLV boards (expander pulse,
// temperature sensor, LED) beside 5138 LV boards (75 ms clock reset, eight front ends with
// their C-trim pulses), with real sleeps.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"

namespace {

constexpr int kBoards = 16;
constexpr int kOpenBoardAll = 1104;
constexpr int kCloseBoardAll = 1105;

// The driver started through its exports with the boards, serial or pooled.
struct Fixture : qn_bench::DriverBenchEnvironment {
    explicit Fixture(bool pooled, const char* baseModel = "02000005")
        : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR), pooled(pooled), baseModel(baseModel)
    {
        configure();
        start();
    }
    ~Fixture() { KaLoDriverDeInit(); }

    // The shutdown drops the configuration with the driver: every start needs it set again.
    void configure() const { qn_bench::configureSimulatedBoards(kBoards, pooled, baseModel); }
    static void start()
    {
        int reported = 0;
        if (const int result = KaLoDriverInit(&reported); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
    }

    bool pooled;
    const char* baseModel;
};

void BM_OpenBoardAll(benchmark::State& state)
{
    Fixture fixture(state.range(0) != 0, state.range(1) != 0 ? "02000001" : "02000005");
    for (auto _ : state) {
        if (const int result = KaLoSetParam_i32(0, kOpenBoardAll, 0); result > 0)
            throw std::runtime_error("open of all boards failed: " + std::to_string(result));
        state.PauseTiming();
        KaLoSetParam_i32(0, kCloseBoardAll, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBoards);
}
BENCHMARK(BM_OpenBoardAll)
    ->ArgNames({"pooled", "lv5138"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Start-up and the first open of fresh board objects: start-up runs every board's
// initialisation sequence, serial or on the pool.
void BM_StartAndOpenBoardAll(benchmark::State& state)
{
    Fixture fixture(state.range(0) != 0, state.range(1) != 0 ? "02000001" : "02000005");
    for (auto _ : state) {
        state.PauseTiming();
        KaLoDriverDeInit();
        fixture.configure();
        state.ResumeTiming();
        Fixture::start();
        if (const int result = KaLoSetParam_i32(0, kOpenBoardAll, 0); result > 0)
            throw std::runtime_error("first open of all boards failed: " + std::to_string(result));
    }
    state.SetItemsProcessed(state.iterations() * kBoards);
}
BENCHMARK(BM_StartAndOpenBoardAll)
    ->ArgNames({"pooled", "lv5138"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DeviceOpenAlone(benchmark::State& state)
{
    Fixture fixture(false);
    for (auto _ : state) {
        for (int board = 0; board < kBoards; ++board)
            benchmark::DoNotOptimize(RtOpen(board));
        state.PauseTiming();
        for (int board = 0; board < kBoards; ++board)
            RtClose(board);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBoards);
}
BENCHMARK(BM_DeviceOpenAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
