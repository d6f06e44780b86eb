// Driver start-up with 8, 16 and 32 simulated boards of the shipped catalogue, each board
// initialised on the calling thread or on the pool, beside pugixml parsing the board listing
// alone (every board's documents come from it).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "qorin_api/api/config/qorin_config.h"
#include "qorin_api/api/qorin_main/driver_init.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "qorin_api/top_level_api/api_props/api_prop_tables.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLibraryDir = QN_LISTING_ARCHIVE_DIR;
const fs::path kBoardListing = fs::path(QN_LISTING_SOURCE_DIR) / "BoardListing.xml";

// Every directory of the library inside a temporary directory; the catalogue beside the library.
struct Fixture {
    qn_testing::TempDir root;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped {locations};

    Fixture()
    {
        static const bool registered = (registerApiPropTables(), true);
        (void)registered;
        for (const char* name : {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR", "ZORVATEK_QORIN_SYSTEM_DIR",
                                 "ZORVATEK_QORIN_HWTEST_DIR", "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE"})
            ::setenv(name, (root / name).c_str(), 1);
        fs::create_directories(root / "tmp");
        locations->libraryPath = (kLibraryDir / "libhxcor_api_x64.so").string();
        locations->tempDir = (root / "tmp").string();
        locations->configResult = 1;
        setDefaultLockDirectory(root.path().string());
    }
};

void configure(int count, bool pooled)
{
    QorinConfig& config = QorinConfig::instance();
    config.setValue("simulation/mode", "SIMMODE_FORCE");
    config.setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(count));
    config.setValue("log/level", "LogOff");
    config.setValue("thread/enabled", pooled ? "true" : "false");
    config.setValue("thread/poolsize", "8");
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
    const int count = static_cast<int>(state.range(0));
    const bool pooled = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        configure(count, pooled);
        state.ResumeTiming();
        int reported = 0;
        const int result = driverInit(&reported);
        if (result != 0 || reported != -count) {
            driverDeInit();
            throw std::runtime_error("start-up did not bring up the simulated boards: result " +
                                     std::to_string(result) + ", count " + std::to_string(reported));
        }
        state.PauseTiming();
        driverDeInit();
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
