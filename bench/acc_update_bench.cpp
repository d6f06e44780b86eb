// The analog-input update of a simulated 73XX accelerometer board: one channel's updateChannel
// with the I2C transactions it makes, and CMD_UPDATE_PARAM_ALL of all eight channels beside
// replaying the same register and I2C accesses straight into the device layer, so that the
// ratio is what the updater costs above its transfers.

#include <benchmark/benchmark.h>

#include <vector>

#include "one_board_bench.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "write_recording_backend.h"

namespace {

using qn_bench::check;

constexpr int kUpdateParamAll = 16;
constexpr int kIepeChannel = 2;

// One accelerometer board, its channel 2 an IEPE input with a digital low-pass, every AI update
// forced.
struct Fixture : qn_bench::OneBoardBench {
    Fixture()
        : OneBoardBench("02000010", "00000000", "AI2",
                        {{"Mode", "IEPE"}, {"InputType", "Input"}, {"Excitation", "4 mA"}, {"iirfilter_val", "100"},
                         {"iirfilter_order", "4"}})
    {
        apiRuntimeSettings().forceUpdateAI = true;
    }
    ~Fixture() { apiRuntimeSettings().forceUpdateAI = false; }
};

void BM_UpdateChannel(benchmark::State& state)
{
    Fixture fixture;
    size_t transactions = 0;
    {
        qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
        check(Fixture::updater().updateChannel(kIepeChannel), "updateChannel");
        transactions = qn_bench::i2cTransactions(recorder.accesses);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Fixture::updater().updateChannel(kIepeChannel));
    state.counters["i2c_transactions"] = static_cast<double>(transactions);
}
BENCHMARK(BM_UpdateChannel)->Unit(benchmark::kMicrosecond);

void BM_UpdateParamAll(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        check(InternalSetParam_i32(0, kUpdateParamAll, 0, true), "update of all parameters");
}
BENCHMARK(BM_UpdateParamAll)->Unit(benchmark::kMicrosecond);

void BM_SameTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    std::vector<qn_bench::DeviceAccess> accesses;
    {
        qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
        check(InternalSetParam_i32(0, kUpdateParamAll, 0, true), "update of all parameters");
        accesses = recorder.accesses;
    }
    for (auto _ : state)
        qn_bench::replayAccesses(accesses);
    state.counters["accesses_per_update"] = static_cast<double>(accesses.size());
    state.counters["i2c_transactions"] = static_cast<double>(qn_bench::i2cTransactions(accesses));
}
BENCHMARK(BM_SameTransfersReplayed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
