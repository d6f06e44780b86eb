// The analog-input update of one channel of a simulated 73XX high-speed multi-input board: a
// quarter bridge's updateChannel with the I2C transactions it makes, beside the same register
// and I2C accesses replayed straight into the device layer, so that the ratio is what the
// updater costs above its transfers.

#include <benchmark/benchmark.h>

#include "one_board_bench.h"
#include "update_replay.h"

namespace {

constexpr int kBridgeChannel = 1;

// One multi-input board, its channel 1 a quarter bridge at 10 V with a digital low-pass.
struct Fixture : qn_bench::OneBoardBench {
    Fixture()
        : OneBoardBench("0200000C", "00000600", "AI1",
                        {{"Mode", "Bridge"}, {"InputType", "BRQUARTER3W"}, {"bridgeres", "350"}, {"Excitation", "10 V"},
                         {"iirfilter_val", "100"}})
    {
    }
};

void updateChannel()
{
    qn_bench::check(qn_bench::OneBoardBench::updater().updateChannel(kBridgeChannel), "updateChannel");
}

void BM_UpdateChannel(benchmark::State& state)
{
    Fixture fixture;
    qn_bench::benchUpdate(state, updateChannel);
}
BENCHMARK(BM_UpdateChannel)->Unit(benchmark::kMicrosecond);

void BM_SameTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    qn_bench::benchReplay(state, updateChannel);
}
BENCHMARK(BM_SameTransfersReplayed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
