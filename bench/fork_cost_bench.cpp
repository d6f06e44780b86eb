// What a fork costs a process that holds that many megabytes resident, its pages written as a
// daemon's are: the fork with its page tables, the child's end and collection, and the faults
// that this process's next write to each page of its grown part takes. The part past the
// default node's 80 MB lies in memory a child gets a copy of, or in memory kept out of the
// children (uni::ReservedSharing::notInChildren), where the boards' DMA rings, the reply room
// and the queued packets now lie: the first is the baseline of the second.
#include "resident_bytes.h"
#include "uni/reserved_bytes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kNodeBytes = int64_t {80} << 20;

long minorFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_ForkOfAGrownProcess(benchmark::State& state)
{
    const int64_t resident = state.range(0) << 20;
    const auto sharing = state.range(1) != 0 ? uni::ReservedSharing::notInChildren : uni::ReservedSharing::ownProcess;
    std::vector<uint8_t> node;
    if (const int64_t missing = kNodeBytes - qn_bench::residentBytes(); missing > 0)
        node.assign(static_cast<size_t>(missing), 1);
    uni::ReservedBytes grown(static_cast<size_t>(resident > kNodeBytes ? resident - kNodeBytes : 0), sharing);
    if (!grown.empty())
        std::memset(grown.data(), 1, grown.size());
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        if (child < 0) {
            state.SkipWithError("no fork");
            break;
        }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        for (size_t at = 0; at < grown.size(); at += page)
            ++grown.data()[at];
    }
    benchmark::DoNotOptimize(node.data());
    state.counters["resident_mb"] = static_cast<double>(qn_bench::residentBytes() >> 20);
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(minorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ForkOfAGrownProcess)
    ->ArgNames({"resident_mb", "kept_out"})
    ->Args({80, 0})
    ->Args({270, 0})
    ->Args({270, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
