// Driver start-up through KaLoDriverInit with 8, 16 and 32 simulated boards of the shipped
// catalogue, each board initialised on the calling thread or on the pool, beside pugixml
// parsing the board listing alone (every board's documents come from it).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLibraryDir = QN_LISTING_ARCHIVE_DIR;
const fs::path kBoardListing = fs::path(QN_LISTING_SOURCE_DIR) / "BoardListing.xml";

struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(kLibraryDir) {}
};

void BM_ParseBoardListingAlone(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(kBoardListing.c_str()));
    }
}
BENCHMARK(BM_ParseBoardListingAlone)->Unit(benchmark::kMillisecond);

void BM_DriverInit(benchmark::State& state)
{
    Fixture fixture;
    const int count = static_cast<int>(state.range(0));
    const bool pooled = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        qn_bench::configureSimulatedBoards(count, pooled);
        state.ResumeTiming();
        int reported = 0;
        const int result = KaLoDriverInit(&reported);
        if (result != 0 || reported != -count) {
            KaLoDriverDeInit();
            throw std::runtime_error("start-up did not bring up the simulated boards: result " +
                                     std::to_string(result) + ", count " + std::to_string(reported));
        }
        state.PauseTiming();
        KaLoDriverDeInit();
        state.ResumeTiming();
    }
    state.counters["boards"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DriverInit)
    ->ArgNames({"boards", "pooled"})
    ->ArgsProduct({{8, 16, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
