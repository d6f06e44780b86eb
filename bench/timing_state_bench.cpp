// The compact system's state read while pmc takes 200 ms per query, read once every 250 ms as
// a client polls it, against a plain virtual call: the read hands over the answer already
// there and leaves the next pmc run to the background, so it costs about what the call does.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"

namespace {

constexpr auto kPmcRun = std::chrono::milliseconds(200);
constexpr auto kPollInterval = std::chrono::milliseconds(250);

constexpr const char* kDataSets = "sending: GET PORT_DATA_SET\n"
                                  "sending: GET CURRENT_DATA_SET\n"
                                  "\t0242ac.fffe.110002-1 seq 0 RESPONSE MANAGEMENT PORT_DATA_SET \n"
                                  "\t\tportState               SLAVE\n"
                                  "\t0242ac.fffe.110002-0 seq 1 RESPONSE MANAGEMENT CURRENT_DATA_SET \n"
                                  "\t\toffsetFromMaster -12.0\n";

// pmc that answers the data sets after 200 ms.
class SlowPmc : public uni::IfCommandRunner {
public:
    uni::CommandResult run(const std::vector<std::string>&) override
    {
        std::this_thread::sleep_for(kPmcRun);
        return {.started = true, .signalled = false, .timedOut = false, .exitStatus = 0, .output = kDataSets};
    }
};

// An updater whose state read is a constant: what the virtual call alone costs.
class ConstantTiming : public param_update_timing::IfUpdateTiming {
public:
    bool hasBoardTiming(int) override { return true; }
    bool isBoardInTimingMode(int) override { return true; }
    int updateHardware(int) override { return 0; }
    int issueResync(int) override { return 0; }
    int getTimingState(int, int32_t* state) override
    {
        *state = 1;
        return 0;
    }
    int updateSystemTime(int) override { return 0; }
    int updateAcqStartTimeStruct(int) override { return 0; }
    int readMcuRegister(int, uint32_t, uint8_t*) override { return 0; }
    int writeMcuRegister(int, uint32_t, uint8_t) override { return 0; }
};

void pollPause(benchmark::State& state)
{
    state.PauseTiming();
    std::this_thread::sleep_for(kPollInterval);
    state.ResumeTiming();
}

void BM_VirtualStateRead(benchmark::State& state)
{
    timing_test::TimingBoard board;
    std::unique_ptr<param_update_timing::IfUpdateTiming> updater = std::make_unique<ConstantTiming>();
    int32_t value = 0;
    for (auto _ : state) {
        pollPause(state);
        benchmark::DoNotOptimize(updater->getTimingState(0, &value));
    }
}
BENCHMARK(BM_VirtualStateRead)->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_PeltraStateRead(benchmark::State& state)
{
    timing_test::TimingBoard board;
    param_update_timing::PeltraHost host;
    host.pmcRunner = std::make_shared<SlowPmc>();
    host.periodFile = "/nonexistent/period"; // no periodic output: only the state read
    std::unique_ptr<param_update_timing::IfUpdateTiming> updater =
        std::make_unique<param_update_timing::UpdateTimingPeltra>(false, host);
    int32_t value = 0;
    updater->getTimingState(0, &value); // the first query
    for (auto _ : state) {
        pollPause(state);
        benchmark::DoNotOptimize(updater->getTimingState(0, &value));
    }
    state.counters["state"] = value;
}
BENCHMARK(BM_PeltraStateRead)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
