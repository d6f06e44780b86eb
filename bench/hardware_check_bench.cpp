// Verification of the data-transfer check: 20000-scan blocks read in place from a ring that
// wraps inside the block, beside a plain loop summing the same words.

#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_data_transfer.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

namespace {

constexpr int kBlock = 20000;
constexpr int kRingScans = 50000;
constexpr int kWrapAt = 7000; // scans before the ring's end where the block starts

struct Ring {
    Ring() : words(kRingScans)
    {
        std::iota(words.begin(), words.end(), 0);
        layout.scanSize = 4;
        layout.bufferEnd = reinterpret_cast<const uint8_t*>(words.data() + words.size());
        layout.bufferMemSize = kRingScans * 4;
    }
    const uint8_t* start() const { return reinterpret_cast<const uint8_t*>(words.data() + kRingScans - kWrapAt); }

    std::vector<int32_t> words;
    hwtest::TransferScanLayout layout;
};

void BM_VerifyTransferBlock(benchmark::State& state)
{
    Ring ring;
    const std::vector<int> slots = {4, 0};
    for (auto _ : state) {
        hwtest::TransferProgress progress;
        progress.skipNextCompare = true; // the ring's counter jumps at the wrap
        const int result =
            hwtest::verifyTransferSamples(ring.layout, slots, ring.start(), kBlock, UINT64_MAX, progress, eCR_Undone);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_VerifyTransferBlock);

void BM_SumSameWordsBaseline(benchmark::State& state)
{
    Ring ring;
    for (auto _ : state) {
        int64_t sum = 0;
        const int32_t* first = ring.words.data() + kRingScans - kWrapAt;
        for (int i = 0; i < kWrapAt; ++i)
            sum += first[i];
        for (int i = 0; i < kBlock - kWrapAt; ++i)
            sum += ring.words[static_cast<size_t>(i)];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SumSameWordsBaseline);

} // namespace
