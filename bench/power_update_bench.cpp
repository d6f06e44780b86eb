// The analog-input update of one power channel of a simulated 73XX power board: its
// updateChannel with the I2C transactions it makes (the analog low-pass behind the channel's
// multiplexer port, the IIR block, the sample delay), beside the same register and I2C accesses
// replayed straight into the device layer, so that the ratio is what the updater costs above
// its transfers.

#include <benchmark/benchmark.h>

#include <vector>

#include "one_board_bench.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "write_recording_backend.h"

namespace {

constexpr int kPowerChannel = 5;

// One power board, its channel 5 with the analog low-pass out of use and a digital low-pass.
struct Fixture : qn_bench::OneBoardBench {
    Fixture()
        : OneBoardBench("02000009", "00000000", "AI5", {{"lpfilter_val", "2000000"}, {"iirfilter_val", "100"}})
    {
    }

    // The accesses of one update of the channel, in order.
    static std::vector<qn_bench::DeviceAccess> recordedUpdate()
    {
        qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
        qn_bench::check(updater().updateChannel(kPowerChannel), "updateChannel");
        return recorder.accesses;
    }
};

void BM_UpdateChannel(benchmark::State& state)
{
    Fixture fixture;
    const size_t transactions = qn_bench::i2cTransactions(Fixture::recordedUpdate());
    for (auto _ : state)
        benchmark::DoNotOptimize(Fixture::updater().updateChannel(kPowerChannel));
    state.counters["i2c_transactions"] = static_cast<double>(transactions);
}
BENCHMARK(BM_UpdateChannel)->Unit(benchmark::kMicrosecond);

void BM_SameTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<qn_bench::DeviceAccess> accesses = Fixture::recordedUpdate();
    for (auto _ : state)
        qn_bench::replayAccesses(accesses);
    state.counters["accesses_per_update"] = static_cast<double>(accesses.size());
    state.counters["i2c_transactions"] = static_cast<double>(qn_bench::i2cTransactions(accesses));
}
BENCHMARK(BM_SameTransfersReplayed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
