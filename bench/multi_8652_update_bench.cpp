// CMD_UPDATE_PARAM_AI of a simulated 8652 multi-input board's eight channels, each a voltage
// input with a 10 V excitation, with the updater's settling waits kept (about 22 ms a channel)
// and skipped, each beside replaying the same register and I2C accesses straight into the
// device layer, so that the ratio is what the updater costs above its transfers. Times are wall
// times: with the waits kept they are what a client waits for.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "one_board_bench.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/units/configurable_sleep.h"
#include "update_replay.h"

namespace {

constexpr int kUpdateParamAi = 23;
constexpr int kAllChannels = 100000; // TARGET_INDEX_ALL

// The waits are skipped only for boards known to be simulated, which start-up does not tell the
// configurable sleeps: the skipping variant says so itself.
class SimulatedBoards final : public IfSleepContext {
public:
    bool boardsSimulated() const override { return true; }
    void sleepMs(uint32_t) const override {}
};

struct Fixture : qn_bench::OneBoardBench {
    explicit Fixture(bool skipSleeps)
        : OneBoardBench("02000006", "00000000", "aiall",
                        {{"Used", "True"}, {"Mode", "Voltage"}, {"InputType", "DIFF"}, {"Excitation", "10 V"}}),
          previous_(skipSleeps ? setSleepContext(&simulated_) : nullptr), installed_(skipSleeps)
    {
        apiRuntimeSettings().forceUpdateAI = true;
        QorinConfig::instance().setValue("sleeps/skip", skipSleeps ? "true" : "false");
    }
    ~Fixture()
    {
        apiRuntimeSettings().forceUpdateAI = false;
        if (installed_)
            setSleepContext(previous_);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

private:
    SimulatedBoards simulated_;
    IfSleepContext* previous_;
    bool installed_;
};

void updateAll()
{
    qn_bench::check(InternalSetParam_i32(0, kUpdateParamAi, kAllChannels, true), "update of the AI channels");
}

// Argument 1: the configurable waits are skipped.
void BM_UpdateParamAi(benchmark::State& state)
{
    Fixture fixture(state.range(0) != 0);
    qn_bench::benchUpdate(state, updateAll);
}
BENCHMARK(BM_UpdateParamAi)->ArgName("skip_sleeps")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The replay has no waits of its own.
void BM_SameTransfersReplayed(benchmark::State& state)
{
    Fixture fixture(true);
    qn_bench::benchReplay(state, updateAll);
}
BENCHMARK(BM_SameTransfersReplayed)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
