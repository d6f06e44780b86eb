// Cost of the call trace: a traced call with logging off and at the most verbose level
// (entry, "Call" and exit lines written to the developer log), against the same call untraced.
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace ulog = uni::log;

[[gnu::noinline]] int untracedCall(int nBoardNo, const std::string& target)
{
    benchmark::DoNotOptimize(nBoardNo);
    return nBoardNo + static_cast<int>(target.size());
}

[[gnu::noinline]] int tracedCall(int nBoardNo, const std::string& target)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, std::string target = '{}',", nBoardNo, target);
    QORIN_LOG_API_CALL();
    benchmark::DoNotOptimize(nBoardNo);
    return nBoardNo + static_cast<int>(target.size());
}

const std::string target = "BoardId01/AI0";

void BM_UntracedCall(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(untracedCall(1, target));
}
BENCHMARK(BM_UntracedCall);

void BM_TracedCall_LoggingOff(benchmark::State& state)
{
    ulog::setLogLevel(ulog::LogOff);
    for (auto _ : state)
        benchmark::DoNotOptimize(tracedCall(1, target));
}
BENCHMARK(BM_TracedCall_LoggingOff);

void BM_TracedCall_LogKernelCalls(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "qn-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const fs::path dir = pattern;
    ulog::setDevLogLimit(0);
    ulog::markInitialized();
    // the developer log starts again at 16 MiB, so that the run stays small on disk
    ulog::setupLoggers((dir / "cmd.log").string(), 0, (dir / "dev.log").string(), 16u << 20);
    ulog::loggingEnabled = true;
    ulog::setLogLevel(ulog::LogKernelCalls);
    for (auto _ : state)
        benchmark::DoNotOptimize(tracedCall(1, target));
    state.SetItemsProcessed(state.iterations() * 3); // lines written
    ulog::shutdownLogging();
    ulog::setLogLevel(ulog::LogOff);
    fs::remove_all(dir);
}
BENCHMARK(BM_TracedCall_LogKernelCalls);

} // namespace
