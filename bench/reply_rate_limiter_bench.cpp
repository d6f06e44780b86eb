// The reply rate limiter's source index under addresses a sender chose: those that libstdc++'s
// unkeyed std::hash puts into one bucket of the full index, beside plain ones. Items are
// lookups or admissions of a new source (each taking the place of the one answered longest
// ago). The baseline is the unkeyed table the index was: an std::unordered_map of the same
// addresses under std::hash, looked up alike.

#include "qorinet_api/common/src/reply_rate_limiter.h"
#include "testing/colliding_addresses.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kSources = 1024;

// Argument 0: plain addresses; 1: addresses of one std::hash bucket.
const std::vector<std::string>& addresses(int64_t colliding)
{
    static const std::vector<std::string> plain = qn_testing::plainAddresses(2 * kSources);
    static const std::vector<std::string> oneBucket =
        qn_testing::addressesOfOneStdHashBucket(2 * kSources, qn_testing::bucketsHolding(kSources));
    return colliding != 0 ? oneBucket : plain;
}

qorinet_api::ReplyRateLimiter::Limits fullIndex()
{
    qorinet_api::ReplyRateLimiter::Limits limits;
    limits.maxSources = kSources;
    return limits;
}

// The index filled with the first kSources sources, one admitted each millisecond.
void fill(qorinet_api::ReplyRateLimiter& limiter, const std::vector<std::string>& sources, uint64_t& now)
{
    for (size_t n = 0; n < kSources; ++n) {
        now += 1'000'000;
        limiter.admit(sources[n]);
    }
}

void BM_LimiterLookup(benchmark::State& state)
{
    const std::vector<std::string>& sources = addresses(state.range(0));
    uint64_t now = 0;
    qorinet_api::ReplyRateLimiter limiter(fullIndex(), [&now] { return now; });
    fill(limiter, sources, now);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(limiter.wouldAdmit(sources[next]));
        next = next + 1 == kSources ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimiterLookup)->Arg(0)->Arg(1);

void BM_LimiterEviction(benchmark::State& state)
{
    const std::vector<std::string>& sources = addresses(state.range(0));
    uint64_t now = 0;
    qorinet_api::ReplyRateLimiter limiter(fullIndex(), [&now] { return now; });
    fill(limiter, sources, now);
    size_t next = kSources;
    // Each source was forgotten kSources admissions ago: every admission is a new source's.
    for (auto _ : state) {
        now += 1'000'000;
        benchmark::DoNotOptimize(limiter.admit(sources[next]));
        next = next + 1 == sources.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimiterEviction)->Arg(0)->Arg(1);

void BM_UnkeyedTableLookup(benchmark::State& state)
{
    const std::vector<std::string>& sources = addresses(state.range(0));
    std::unordered_map<std::string_view, size_t> table;
    for (size_t n = 0; n < kSources; ++n)
        table.emplace(sources[n], n);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(sources[next]));
        next = next + 1 == kSources ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnkeyedTableLookup)->Arg(0)->Arg(1);

} // namespace
