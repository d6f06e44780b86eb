// The sync-in switch to PTP through the exported text setter on a simulated 7324 dLV board
// (the mode's defaults, its DefaultSettings and the three connectors rebuilt, each through
// its own text call), beside setting and reading one acquisition property through the same
// calls.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"

namespace {

constexpr int kCmdOpenBoard = 1;

struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(1, false);
        int reported = 0;
        if (const int result = KaLoDriverInit(&reported); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
        if (const int result = KaLoSetParam_i32(0, kCmdOpenBoard, 0); result != 0)
            throw std::runtime_error("open failed: " + std::to_string(result));
    }
    ~Fixture() { KaLoDriverDeInit(); }
};

void set(const char* target, const char* item, const char* value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    if (const int result = KaLoSetParamStruct_str(t.data(), i.data(), v.data()); result != 0)
        throw std::runtime_error(std::string(item) + " = " + value + ": " + std::to_string(result));
}

// One acquisition property: the baseline of a text call.
void BM_AcqPropItemSet(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        set("BoardID0/AcqProp", "SampleRate", "1000");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AcqPropItemSet)->Unit(benchmark::kMicrosecond);

// One acquisition property read back: a row the frame serves, from the stored record.
void BM_AcqPropItemGet(benchmark::State& state)
{
    Fixture fixture;
    char text[256];
    for (auto _ : state) {
        if (const int result = KaLoGetParamStruct_str("BoardID0/AcqProp", "OperationMode", text, sizeof text);
            result != 0)
            throw std::runtime_error("OperationMode: " + std::to_string(result));
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AcqPropItemGet)->Unit(benchmark::kMicrosecond);

// GPS -> PTP -> GPS ...: every call changes the mode and so rebuilds the connectors too.
void BM_SyncInSwitchToPtp(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        set("BoardID0/AcqProp/SyncSettings/SyncIn", "mode", "PTP");
        state.PauseTiming();
        set("BoardID0/AcqProp/SyncSettings/SyncIn", "mode", "GPS");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncInSwitchToPtp)->Unit(benchmark::kMicrosecond);

// PTP again: the sync-in record and its list only, the connectors stay.
void BM_SyncInPtpAgain(benchmark::State& state)
{
    Fixture fixture;
    set("BoardID0/AcqProp/SyncSettings/SyncIn", "mode", "PTP");
    for (auto _ : state)
        set("BoardID0/AcqProp/SyncSettings/SyncIn", "mode", "PTP");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncInPtpAgain)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
