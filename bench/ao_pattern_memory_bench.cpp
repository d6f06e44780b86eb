// The pattern memory of a simulated 47XX board (the shipped catalogue's 4-channel model): a
// full 64 KiB slot, 16384 samples, loaded by updateAOPatternMemory, beside the same register
// writes issued directly (the slot address, then every sample). Items are register writes;
// the ratio of the pair is what the pattern update adds to the writes themselves.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"

namespace {

constexpr int kOpenBoard = 1;
constexpr uint32_t kSlotWords = 16384; // the simulator's geometry: 64 KiB slots
constexpr uint32_t kPatternAddress = 0x950;
constexpr uint32_t kPatternData = 0x900;

// The driver started with one simulated 47XX board, opened, its table "LookupCsv0" filling a
// slot; simulated waits off.
struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(1, false);
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/simulatedboards",
                        "<SimulatedBoards><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber><KEY "
                        "BaseModel='0200000D' BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' "
                        "FeatureSet='00000000'/></ID0></SimulatedBoards>");
        config.setValue("sleeps/skip", "true");
        int reported = 0;
        if (const int result = KaLoDriverInit(&reported); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
        if (const int result = KaLoSetParam_i32(0, kOpenBoard, 0); result != 0)
            throw std::runtime_error("open failed: " + std::to_string(result));
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
        pattern = board.getBackends()->getUpdateAOPattern();
        if (pattern == nullptr)
            throw std::runtime_error("the board has no pattern memory");
        std::vector<int32_t>& samples = board.getDeviceRecord()->m_function_generators.at("LookupCsv0").values;
        samples.resize(kSlotWords);
        for (uint32_t i = 0; i < kSlotWords; ++i)
            samples[i] = static_cast<int32_t>(i * 257) - 0x200000;
    }
    ~Fixture() { KaLoDriverDeInit(); }

    std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> pattern;
};

void BM_UpdateAOPatternMemory(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        if (fixture.pattern->updateAOPatternMemory(0) != 0)
            throw std::runtime_error("pattern update failed");
    state.SetItemsProcessed(state.iterations() * (kSlotWords + 1));
}
BENCHMARK(BM_UpdateAOPatternMemory)->Unit(benchmark::kMillisecond);

void BM_DirectPatternWrites(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<int32_t>& samples =
        QorinBoardMgr::instance()->getBoard(0)->getDeviceRecord()->m_function_generators.at("LookupCsv0").values;
    for (auto _ : state) {
        bool written = BoardRegisterWrite(0, 1, kPatternAddress, 0);
        for (const int32_t sample : samples)
            written &= BoardRegisterWrite(0, 1, kPatternData, static_cast<uint32_t>(sample) & 0xFFFFFFu);
        if (!written)
            throw std::runtime_error("register write failed");
    }
    state.SetItemsProcessed(state.iterations() * (kSlotWords + 1));
}
BENCHMARK(BM_DirectPatternWrites)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
