// Cost of the export frame: KaLoGetParam_i32 over the library's parameter core (without
// boards it answers an error) at API log level 7 (only the result line of that error is
// written) and 3 (entry, call and exit lines as well), against the internal function called
// directly.
#include "qorin_api/api/frame/param_core.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

} // namespace
