// The analog-input update of one power channel of a simulated 73XX power board: its
// updateChannel with the I2C transactions it makes (the analog low-pass behind the channel's
// multiplexer port, the IIR block, the sample delay), beside the same register and I2C accesses
// replayed straight into the device layer, so that the ratio is what the updater costs above
// its transfers.

#include <benchmark/benchmark.h>

#include "one_board_bench.h"
#include "update_replay.h"

namespace {

constexpr int kPowerChannel = 5;

// One power board, its channel 5 with the analog low-pass out of use and a digital low-pass.
struct Fixture : qn_bench::OneBoardBench {
    Fixture()
        : OneBoardBench("02000009", "00000000", "AI5", {{"lpfilter_val", "2000000"}, {"iirfilter_val", "100"}})
    {
    }
};

void updateChannel()
{
    qn_bench::check(qn_bench::OneBoardBench::updater().updateChannel(kPowerChannel), "updateChannel");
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
