// Rebuilding a TIRVO board's scan layout before an acquisition and writing its version-3 scan
// description: 32 analog channels and 16 counters (value and sub-channel words) whose
// sample-rate dividers make a block of 100 sub-scans. The baseline walks the same block and
// writes the same sample offsets into a preallocated vector, the floor of any layout builder.
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/scandescriptor/scan_description_xml.h"
#include "qorin_api/top_level_api/boards/PELTRA/scandescriptor_tirvo.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<int32_t, 7> kDividers {1, 20, 25, 5, 10, 50, 100};

struct TirvoBoard {
    TirvoBoard()
    {
        record.m_channel_counts.ai = kAiChannelBlocks;
        record.m_channel_counts.cnt = kCounterChannelBlocks;
        record.m_sample_rates[0].resolution = 24;
        for (size_t c = 0; c < record.m_ai_channels.size(); ++c) {
            record.m_ai_channels[c].Used = 1;
            record.m_ai_channels[c].SampleRateDivider = static_cast<uint32_t>(kDividers[c % kDividers.size()]);
        }
        for (size_t i = 0; i < record.m_counter_channels.size(); ++i)
            record.m_counter_channels[i] = {.used = 1, .subCounterUsed = 1, .sampleRateDivider = kDividers[i % 3]};
        board.bindDevice(0, &record);
    }

    QorinDeviceRecord record;
    QorinBoard board;
};

bool inSubScan(int32_t divider, uint32_t k)
{
    return (k - 1) % static_cast<uint32_t>(divider) == 0;
}

void TirvoRebuildAndDescription(benchmark::State& state)
{
    TirvoBoard tirvo;
    ScanDescriptorTIRVO descriptor(0);
    size_t bytes = 0;
    for (auto _ : state) {
        descriptor.update(tirvo.board);
        std::string text;
        for (const auto& [name, nodes] : descriptor.getEntries())
            text += ScanDescriptorDataListToXML(nodes);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    if (descriptor.getScanSize() == 0)
        state.SkipWithError("no layout");
    state.counters["scan_bytes"] = descriptor.getScanSize();
    state.counters["text_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(TirvoRebuildAndDescription)->Unit(benchmark::kMicrosecond);

void TirvoRebuildOnly(benchmark::State& state)
{
    TirvoBoard tirvo;
    ScanDescriptorTIRVO descriptor(0);
    for (auto _ : state) {
        descriptor.update(tirvo.board);
        benchmark::DoNotOptimize(descriptor.getScanSize());
    }
}
BENCHMARK(TirvoRebuildOnly)->Unit(benchmark::kMicrosecond);

// The same offsets (value words, sub-channel words and their three bits, analog samples),
// written in sub-scan order into a vector sized once.
void PlainOffsetLoop(benchmark::State& state)
{
    TirvoBoard tirvo;
    const QorinDeviceRecord& record = tirvo.record;
    std::vector<uint32_t> offsets;
    offsets.reserve(100 * (16 * 5 + 32));
    for (auto _ : state) {
        offsets.clear();
        uint32_t pos = 0;
        for (uint32_t k = 1; k <= 100; ++k) {
            for (const QorinCounterChannelBlock& counter : record.m_counter_channels) {
                if (!inSubScan(counter.sampleRateDivider, k))
                    continue;
                offsets.push_back(pos);
                pos += 32;
                for (uint32_t bit : {0U, 28U, 29U, 30U})
                    offsets.push_back(pos + bit);
                pos += 32;
            }
            for (const tagBOARD_AI_CHANNEL_PROP& channel : record.m_ai_channels) {
                if (!inSubScan(channel.SampleRateDivider, k))
                    continue;
                offsets.push_back(pos);
                pos += 24;
            }
            pos = (pos + 31) / 32 * 32;
        }
        benchmark::DoNotOptimize(offsets.data());
    }
    state.counters["samples"] = static_cast<double>(offsets.size());
}
BENCHMARK(PlainOffsetLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
