// CMD_UPDATE_PARAM_AI of a simulated 86XX board's six IEPE channels, with every low-pass IIR
// unchanged (its cached registers are not written again) and changed on every update, each
// beside replaying the same register and I2C accesses straight into the device layer, so that
// the ratio is what the updater costs above its transfers.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "one_board_bench.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "update_replay.h"

namespace {

using qn_bench::check;

constexpr int kUpdateParamAi = 23;
constexpr int kAllChannels = 100000; // TARGET_INDEX_ALL
constexpr double kChannels = 6.0;

struct Fixture : qn_bench::OneBoardBench {
    Fixture()
        : OneBoardBench("02000016", "00000000", "aiall",
                        {{"Used", "True"}, {"Mode", "IEPE"}, {"InputType", "Input"}, {"iirfilter_val", "100"},
                         {"iirfilter_order", "4"}})
    {
        apiRuntimeSettings().forceUpdateAI = true;
    }
    ~Fixture() { apiRuntimeSettings().forceUpdateAI = false; }

    // Every channel's low-pass IIR cut-off.
    static void lowPass(const char* hz)
    {
        std::string target = "BoardId0/aiall";
        std::string item = "iirfilter_val";
        std::string value = hz;
        check(KaLoSetParamStruct_str(target.data(), item.data(), value.data()), "iirfilter_val");
    }
};

void updateAll()
{
    check(InternalSetParam_i32(0, kUpdateParamAi, kAllChannels, true), "update of the AI channels");
}

void count(benchmark::State& state, const std::vector<qn_bench::DeviceAccess>& accesses)
{
    qn_bench::countTransfers(state, accesses);
    state.counters["i2c_bytes_per_channel"] = static_cast<double>(qn_bench::i2cBytes(accesses)) / kChannels;
}

void BM_UpdateParamAiUnchanged(benchmark::State& state)
{
    Fixture fixture;
    qn_bench::benchUpdate(state, updateAll);
}
BENCHMARK(BM_UpdateParamAiUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UnchangedTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    qn_bench::benchReplay(state, updateAll);
}
BENCHMARK(BM_UnchangedTransfersReplayed)->Unit(benchmark::kMicrosecond);

void BM_UpdateParamAiChanged(benchmark::State& state)
{
    Fixture fixture;
    Fixture::lowPass("1000");
    count(state, qn_bench::recordAccesses(updateAll));
    bool high = false;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::lowPass(high ? "1000" : "100");
        high = !high;
        state.ResumeTiming();
        updateAll();
    }
}
BENCHMARK(BM_UpdateParamAiChanged)->Unit(benchmark::kMicrosecond);

void BM_ChangedTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    Fixture::lowPass("1000");
    const std::vector<qn_bench::DeviceAccess> accesses = qn_bench::recordAccesses(updateAll);
    count(state, accesses);
    for (auto _ : state)
        qn_bench::replayAccesses(accesses);
}
BENCHMARK(BM_ChangedTransfersReplayed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
