// A StandardTest of the AI hardware checks and a self-adjustment on one simulated 7324 dLV, as
// the catalogue describes them, beside the time their test cases need at least: for each case
// two whole blocks, the pre-time and the measuring time. The ratio is what a run costs above the
// acquisition it waits for (set-up, settings, updates, documents and self-calibration data, the
// 33 ms polls).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

namespace {

constexpr int kOpenBoard = 1;

void check(int result, const char* what)
{
    if (result > 0)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

// The least a run takes: per test case (the steps one averaging pass measures) two blocks of
// the shortest time, then the case's pre-time and measuring time.
double leastRunSeconds(const HWChecksAITestList& list)
{
    const auto seconds = [](Scalar time) { return static_cast<double>(time.convertTo(0x00070000).value); };
    double shortest = 1e9;
    for (const HWChecksAITestTest& test : list.tests)
        shortest = std::min({shortest, seconds(test.preTime), seconds(test.measTime)});
    double total = 0.0;
    // The steps of one channel, in list order, are one test case each.
    for (const HWChecksAITestTest& test : list.tests)
        if (test.boardNo == 0 && test.channel == 0)
            total += 2.0 * shortest + seconds(test.preTime) + seconds(test.measTime);
    return total;
}

// Runs the AI property's request on every channel of board 0 and reports the ratio to the
// least time of the list the run leaves.
void runProperty(benchmark::State& state, std::string item, std::string value, const HWChecksAITestList& (*list)())
{
    qn_bench::DriverBenchEnvironment environment(QN_LISTING_ARCHIVE_DIR);
    qn_bench::configureSimulatedBoards(1, false);
    int reported = 0;
    check(KaLoDriverInit(&reported), "start-up");
    check(KaLoSetParam_i32(0, kOpenBoard, 0), "open");
    std::string target = "BoardId0/AIALL";
    std::chrono::duration<double> spent {0.0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        check(KaLoSetParamStruct_str(target.data(), item.data(), value.data()), item.c_str());
        spent += std::chrono::steady_clock::now() - start;
    }
    const double least = leastRunSeconds(list());
    state.counters["least_s"] = least;
    state.counters["run_over_least"] = spent.count() / static_cast<double>(state.iterations()) / least;
    KaLoDriverDeInit();
}

void BM_StandardTestRun(benchmark::State& state)
{
    runProperty(state, "hardwarecheck", "standardtest",
                []() -> const HWChecksAITestList& { return SelfTestAISingleton::instance()->selfTestAI().testList; });
}
BENCHMARK(BM_StandardTestRun)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

void BM_SelfJustageRun(benchmark::State& state)
{
    runProperty(state, "selfjustage", "", []() -> const HWChecksAITestList& {
        return SelfTestAISingleton::instance()->selfJustageAI().testList;
    });
}
BENCHMARK(BM_SelfJustageRun)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
