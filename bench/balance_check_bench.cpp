// An amplifier balance of one channel of a simulated 7324 dLV through the exported interface:
// 4 calibration ranges, AC and DC each, 250 ms averaging, beside its measuring time alone
// (8 × 250 ms slept), so the figure is the run's overhead as a ratio: pre-run values, set-up
// of each step, evaluation, documents and calibration data.

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"

namespace {

constexpr int kCmdOpenBoard = 1;
constexpr int kSteps = 8;
constexpr int kAveragingMs = 250;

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

void BM_AmplifierBalanceRun(benchmark::State& state)
{
    Fixture fixture;
    std::string target = "BoardId0/AI0";
    std::string item = "amplifieroffset";
    std::string value = std::to_string(kAveragingMs) + " ms";
    for (auto _ : state)
        if (const int result = KaLoSetParamStruct_str(target.data(), item.data(), value.data()); result != 0)
            state.SkipWithError(("amplifieroffset: " + std::to_string(result)).c_str());
    state.counters["steps"] = kSteps;
}
BENCHMARK(BM_AmplifierBalanceRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_MeasuringTimeAlone(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSteps * kAveragingMs));
    state.counters["steps"] = kSteps;
}
BENCHMARK(BM_MeasuringTimeAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
