// A full 16 KiB base EEPROM read and written through the 24LC backend on a simulated board's
// I2C bus (sleeps skipped, bus not paced), beside the same transfers through the in-memory
// EEPROM backend: the ratio is the cost of driving the chip byte by byte.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/units/configurable_sleep.h"
#include "simulated_board.h"

namespace {

// Times whole-image transfers through two implementations of IfE2PromAccess, using one shared
// routine so that only the backend differs. For the 24LC runs a helper object opens a simulated
// board, switches off sleeps and bus pacing, and binds the backend; its destructor puts the global
// state back. The routine first stores a known image, then repeats the read or the write and stops
// at the first incomplete transfer.
constexpr size_t kImageBytes = E2PromAccess_24LCXX::kBaseBoardSize;

// Simulated boards: configurable sleeps are skipped.
class SimulatedBoardsSleeps : public IfSleepContext {
public:
    bool boardsSimulated() const override { return true; }
    void sleepMs(uint32_t) const override {}
};

// One open simulated board in backend mode 0, the 24LC backend bound to its base EEPROM.
class SimulatedE2PromBoard {
public:
    // The previous mode and sleep context are captured here for the destructor. Members initialise
    // in declaration order, so sleeps_ already exists when its address is installed.
    SimulatedE2PromBoard() : previousMode_(DevGetBackendMode()), previousSleeps_(setSleepContext(&sleeps_))
    {
        boards_[0].type = TAT_CAN;
        system_ = bench_sim::openOneSimulatedBoard(table_);
        simulationActive = true;
        QorinConfig::instance().setValue("sleeps/skip", "true");
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        // Comes last, once the board is open and the skip settings are in place.
        access.init(0, 0x50, E2PromAccess_24LCXX::kBaseBoardChannel, E2PromAccess_24LCXX::kBaseBoardSize);
    }
    ~SimulatedE2PromBoard()
    {
        DevSetBackendMode(previousMode_);
        simulationActive = false;
        QorinConfig::release();
        sim::QorinSystemSim::DestroyInstance();
        // The destructor body runs before the members are destroyed, so the global pointer leaves
        // sleeps_ while that object is still alive.
        setSleepContext(previousSleeps_);
    }

    E2PromAccess_24LCXX access;

private:
    qn_testing::FakeBoardAccess boards_;
    qn_testing::ScopedDeviceTable table_;
    sim::QorinSystemSim* system_ = nullptr;
    SimulatedBoardsSleeps sleeps_;
    int previousMode_;
    IfSleepContext* previousSleeps_;
};

std::shared_ptr<uni::ManagedBuffer> image()
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    buffer->allocate(kImageBytes);
    for (size_t i = 0; i < kImageBytes; ++i)
        buffer->data()[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return buffer;
}

void transfer(benchmark::State& state, IfE2PromAccess& access, bool writing)
{
    const auto buffer = image();
    size_t moved = 0;
    // Gives the read run defined contents to fetch, and ends either run before timing if the
    // backend does not accept the image.
    if (!access.write(buffer, 0, kImageBytes, &moved)) {
        state.SkipWithError("the EEPROM refused the image");
        return;
    }
    for (auto _ : state) {
        const bool done = writing ? access.write(buffer, 0, kImageBytes, &moved)
                                  : access.read(buffer, 0, kImageBytes, &moved);
        // A transfer that reports success but moved fewer bytes also counts as failed, as it would
        // inflate the throughput. The loop must be left by hand after SkipWithError.
        if (!done || moved != kImageBytes) {
            state.SkipWithError("transfer failed");
            break;
        }
        benchmark::DoNotOptimize(buffer->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kImageBytes));
}

// Baseline: the in-memory EEPROM backend.
void BM_MemoryBackendRead(benchmark::State& state)
{
    E2PromAccess_Sim access;
    transfer(state, access, false);
}
BENCHMARK(BM_MemoryBackendRead);

void BM_MemoryBackendWrite(benchmark::State& state)
{
    E2PromAccess_Sim access;
    transfer(state, access, true);
}
BENCHMARK(BM_MemoryBackendWrite);

void BM_24LCBackendRead(benchmark::State& state)
{
    // Opened before the timed loop in transfer and closed after it, so neither step is measured.
    SimulatedE2PromBoard board;
    transfer(state, board.access, false);
}
BENCHMARK(BM_24LCBackendRead)->Unit(benchmark::kMillisecond);

void BM_24LCBackendWrite(benchmark::State& state)
{
    SimulatedE2PromBoard board;
    transfer(state, board.access, true);
}
BENCHMARK(BM_24LCBackendWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
