// The background averaging's data path: 24-bit samples fed in place from a ring with a 64-byte
// stride, across its end, beside a plain loop summing the same values; and the whole hook of one
// release (32 channels, 33 ms of scans at 100 kS/s) against the 33 ms poll it must fit in.

#include <benchmark/benchmark.h>

#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/top_level_api/services/background/background_avg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStride = 64;
constexpr uint32_t kScans = 4096;
constexpr uint64_t kCount = 3 * kScans / 2; // starts in the middle: wraps once

std::vector<uint8_t> ringOf24BitSamples()
{
    std::vector<uint8_t> ring(kStride * kScans);
    for (uint32_t i = 0; i < kScans; ++i) {
        const auto value = static_cast<uint32_t>(static_cast<int32_t>(i * 2654435761U) >> 8);
        ring[i * kStride] = static_cast<uint8_t>(value);
        ring[i * kStride + 1] = static_cast<uint8_t>(value >> 8);
        ring[i * kStride + 2] = static_cast<uint8_t>(value >> 16);
    }
    return ring;
}

void BM_PlainSumOfTheValues(benchmark::State& state)
{
    std::vector<int32_t> values(kCount);
    for (uint64_t i = 0; i < kCount; ++i)
        values[i] = static_cast<int32_t>(static_cast<uint32_t>((i + kScans / 2) % kScans) * 2654435761U) >> 8;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const int32_t value : values)
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_PlainSumOfTheValues);

void BM_FeedSamples24StridedWithWrap(benchmark::State& state)
{
    std::vector<uint8_t> ring = ringOf24BitSamples();
    BufferInfo info;
    info.pStart = ring.data();
    info.pEnd = ring.data() + ring.size();
    info.nSize = static_cast<int32_t>(ring.size());
    const ScanDescriptorData entry("AI0", Analog, 0, 0, 24);
    AvgStorageData storage;
    auto averager = std::make_shared<Int64RawSampleAverager>();
    storage.averager = averager;
    bool overload = false;
    for (auto _ : state) {
        averager->reset();
        feedEntrySamples(kCount, info, entry, kStride, &overload, ring.data() + kStride * (kScans / 2), storage);
        benchmark::DoNotOptimize(averager->nSum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_FeedSamples24StridedWithWrap);

// One release of the background hook: 32 channels of 24 bits, 3300 scans.
void BM_HookPerRelease32Channels(benchmark::State& state)
{
    constexpr int kChannels = 32;
    constexpr int kScanBytes = kChannels * 3 + 4;
    constexpr int kScansPerRelease = 3300;
    qn_testing::AcqBoardFixture fx;
    auto& buffer = *fx.board()->getAcqBuffers().at(0);
    buffer.freeIfSizeDiffers(kScanBytes * kScansPerRelease * 2);
    auto* ring = static_cast<uint8_t*>(buffer.allocate(kScanBytes * kScansPerRelease * 2));
    fx.device.setResults("getCurrentStartPos", {reinterpret_cast<uintptr_t>(ring + kScanBytes * kScansPerRelease)});
    AVGDATAACQ& record = GetAvgAcqAdminData(0);
    for (int c = 0; c < kChannels; ++c) {
        const std::string name = "AI" + std::to_string(c);
        AvgChannelAcq& channel = record.mapChannels[name];
        channel.assign(c, kScanBytes, {ScanDescriptorData(name, Analog, static_cast<uint32_t>(c), 24U * c, 24)});
        record.mapStorage[name].averager = std::make_shared<Int64RawSampleAverager>();
    }
    for (auto _ : state) {
        for (auto& [name, channel] : record.mapChannels) {
            channel.nMeasDone = 0;
            channel.nMeasTarget = kScansPerRelease;
        }
        benchmark::DoNotOptimize(BackgroundAvgAcq_v2(kScansPerRelease, &record));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChannels * kScansPerRelease);
    record.mapChannels.clear();
    record.mapStorage.clear();
}
BENCHMARK(BM_HookPerRelease32Channels)->Unit(benchmark::kMicrosecond);

} // namespace
