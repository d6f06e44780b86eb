// CMD_UPDATE_PARAM_AI of a simulated 86XX board's six IEPE channels, with every low-pass IIR
// unchanged (its cached registers are not written again) and changed on every update, each
// beside replaying the same register and I2C accesses straight into the device layer, so that
// the ratio is what the updater costs above its transfers.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "one_board_bench.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/top_level_api/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/sim_config/api_configuration.h"
#include "write_recording_backend.h"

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

size_t i2cBytes(const std::vector<qn_bench::DeviceAccess>& accesses)
{
    size_t bytes = 0;
    for (const qn_bench::DeviceAccess& access : accesses)
        bytes += access.kind == qn_bench::DeviceAccess::I2cWrite || access.kind == qn_bench::DeviceAccess::I2cRead ? 1 : 0;
    return bytes;
}

// What one update does on the device layer.
std::vector<qn_bench::DeviceAccess> recordedUpdate()
{
    qn_bench::WriteRecordingBackend recorder(DevGetBackendMode());
    check(InternalSetParam_i32(0, kUpdateParamAi, kAllChannels, true), "update of the AI channels");
    return recorder.accesses;
}

void count(benchmark::State& state, const std::vector<qn_bench::DeviceAccess>& accesses)
{
    state.counters["accesses_per_update"] = static_cast<double>(accesses.size());
    state.counters["i2c_bytes_per_channel"] = static_cast<double>(i2cBytes(accesses)) / kChannels;
}

void BM_UpdateParamAiUnchanged(benchmark::State& state)
{
    Fixture fixture;
    count(state, recordedUpdate());
    for (auto _ : state)
        check(InternalSetParam_i32(0, kUpdateParamAi, kAllChannels, true), "update of the AI channels");
}
BENCHMARK(BM_UpdateParamAiUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UnchangedTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<qn_bench::DeviceAccess> accesses = recordedUpdate();
    count(state, accesses);
    for (auto _ : state)
        qn_bench::replayAccesses(accesses);
}
BENCHMARK(BM_UnchangedTransfersReplayed)->Unit(benchmark::kMicrosecond);

void BM_UpdateParamAiChanged(benchmark::State& state)
{
    Fixture fixture;
    Fixture::lowPass("1000");
    count(state, recordedUpdate());
    bool high = false;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::lowPass(high ? "1000" : "100");
        high = !high;
        state.ResumeTiming();
        check(InternalSetParam_i32(0, kUpdateParamAi, kAllChannels, true), "update of the AI channels");
    }
}
BENCHMARK(BM_UpdateParamAiChanged)->Unit(benchmark::kMicrosecond);

void BM_ChangedTransfersReplayed(benchmark::State& state)
{
    Fixture fixture;
    Fixture::lowPass("1000");
    const std::vector<qn_bench::DeviceAccess> accesses = recordedUpdate();
    count(state, accesses);
    for (auto _ : state)
        qn_bench::replayAccesses(accesses);
}
BENCHMARK(BM_ChangedTransfersReplayed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
