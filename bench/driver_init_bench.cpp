// Driver start-up through KaLoDriverInit with 8, 16 and 32 simulated boards of the shipped
// catalogue, each board initialised on the calling thread or on the pool, beside pugixml
// parsing the board listing alone (every board's documents come from it). The shipped
// configuration skips the waits a simulated board does not need; 16 boards on the calling
// thread start once more with every wait kept (the configurable sleeps and the simulated I2C
// bus's pace).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLibraryDir = QN_LISTING_ARCHIVE_DIR;
const fs::path kBoardListing = fs::path(QN_LISTING_SOURCE_DIR) / "BoardListing.xml";

struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(kLibraryDir) {}
};

// The library's catalogue beside a copy of the shipped configuration that keeps every wait.
fs::path libraryKeepingTheWaits(const qn_testing::TempDir& root)
{
    const fs::path directory = root / "library";
    fs::create_directories(directory);
    fs::create_symlink(kLibraryDir / "ZkQorin.lst", directory / "ZkQorin.lst");
    pugi::xml_document config;
    if (!config.load_file((kLibraryDir / "hxcor_api_config.xml").c_str()))
        throw std::runtime_error("the shipped configuration does not load");
    pugi::xml_node simulation = config.document_element().first_element_by_path("Configuration/Simulation");
    simulation.remove_child("SkipSleeps");
    simulation.remove_child("LimitI2CSpeed");
    if (!config.save_file((directory / "hxcor_api_config.xml").c_str()))
        throw std::runtime_error("the configuration copy cannot be written");
    return directory;
}

struct KeptWaitsLibrary {
    qn_testing::TempDir root;
    fs::path directory = libraryKeepingTheWaits(root);
};

struct WaitsKeptFixture : KeptWaitsLibrary, qn_bench::DriverBenchEnvironment {
    WaitsKeptFixture() : DriverBenchEnvironment(directory) {}
};

void startAndStop(benchmark::State& state, int count, bool pooled)
{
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
    startAndStop(state, static_cast<int>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_DriverInit)
    ->ArgNames({"boards", "pooled"})
    ->ArgsProduct({{8, 16, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DriverInitEveryWaitKept(benchmark::State& state)
{
    WaitsKeptFixture fixture;
    startAndStop(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_DriverInitEveryWaitKept)
    ->ArgName("boards")
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
