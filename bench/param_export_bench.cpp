// Cost of the export frame: KaLoGetParam_i32 over the library's parameter core (without
// boards it answers an error) at API log level 7 (only the result line of that error is
// written) and 3 (entry, call and exit lines as well), against the internal function called
// directly; and the success path a client polls, CMD_BUFFER_AVAIL_NO_SAMPLE of an opened
// simulated board at the library's default log level and with logging off, beside the same
// internal call.
#include "driver_bench_environment.h"
#include "qorin_api/api/frame/param_core.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace ulog = uni::log;

constexpr int kCommand = 4; // a command that takes the global API mutex

void BM_InternalGetParam_i32(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qorin::paramCore().InternalGetParam_i32(0, kCommand, &value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternalGetParam_i32);

// Logs into a temporary directory for the run of one benchmark.
class TemporaryLogs {
public:
    explicit TemporaryLogs(int level)
    {
        std::string pattern = (fs::temp_directory_path() / "qn-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        dir_ = pattern;
        ulog::markInitialized();
        // both logs start again at 16 MiB, so that the run stays small on disk
        ulog::setupLoggers((dir_ / "cmd.log").string(), 16u << 20, (dir_ / "dev.log").string(), 16u << 20);
        ulog::loggingEnabled = true;
        ulog::setLogLevel(level);
    }
    ~TemporaryLogs()
    {
        ulog::shutdownLogging();
        ulog::setLogLevel(ulog::LogOff);
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    bool ready() const { return !dir_.empty(); }

private:
    fs::path dir_;
};

void exportCalls(benchmark::State& state, int level)
{
    TemporaryLogs logs(level);
    if (!logs.ready()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(KaLoGetParam_i32(0, kCommand, &value));
    state.SetItemsProcessed(state.iterations());
}

void BM_KaLoGetParam_i32_LogOnError(benchmark::State& state)
{
    exportCalls(state, ulog::LogOnError);
}
BENCHMARK(BM_KaLoGetParam_i32_LogOnError);

void BM_KaLoGetParam_i32_LogFuncCalls(benchmark::State& state)
{
    exportCalls(state, ulog::LogFuncCalls);
}
BENCHMARK(BM_KaLoGetParam_i32_LogFuncCalls);

constexpr int kOpenBoard = 1;
constexpr int kAvailNoSample = 37; // CMD_BUFFER_AVAIL_NO_SAMPLE: no API mutex

// The driver started with one catalogue board, opened, logging at the shipped configuration's
// level (LogOnError: a successful call writes no line), or with logging off.
struct OpenedBoard : qn_bench::DriverBenchEnvironment {
    explicit OpenedBoard(bool loggingOff = false) : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(1, false);
        QorinConfig::instance().setValue("log/level", "LogOnError");
        int boards = 0;
        if (const int result = driverInit(&boards); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
        if (const int result = KaLoSetParam_i32(0, kOpenBoard, 0); result != 0)
            throw std::runtime_error("open failed: " + std::to_string(result));
        if (ulog::logLevel() != ulog::LogOnError || !ulog::loggingEnabled)
            throw std::runtime_error("logging is not at its default level");
        if (loggingOff)
            ulog::setLogLevel(ulog::LogOff);
    }
    ~OpenedBoard() { driverDeInit(); }
};

void BM_InternalGetParam_i32_AvailNoSample(benchmark::State& state)
{
    OpenedBoard board;
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qorin::paramCore().InternalGetParam_i32(0, kAvailNoSample, &value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternalGetParam_i32_AvailNoSample);

void availNoSampleCalls(benchmark::State& state, bool loggingOff)
{
    OpenedBoard board(loggingOff);
    int value = 0;
    for (auto _ : state) {
        if (KaLoGetParam_i32(0, kAvailNoSample, &value) != 0) {
            state.SkipWithError("the call failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KaLoGetParam_i32_AvailNoSample(benchmark::State& state)
{
    availNoSampleCalls(state, false);
}
BENCHMARK(BM_KaLoGetParam_i32_AvailNoSample);

void BM_KaLoGetParam_i32_AvailNoSample_LogOff(benchmark::State& state)
{
    availNoSampleCalls(state, true);
}
BENCHMARK(BM_KaLoGetParam_i32_AvailNoSample_LogOff);

} // namespace
