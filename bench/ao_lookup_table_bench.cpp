// Setting a 4096-sample output lookup table through its text handler (name check, the notation
// passes, the store) and its parser alone, beside std::from_chars over the same tokens.

#include <benchmark/benchmark.h>

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_ao_sources.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_lookup_table_text.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSamples = 4096;

// A sine-like sweep of the 24-bit window, decimal.
std::string tableText()
{
    std::string text;
    for (int i = 0; i < kSamples; ++i) {
        if (i != 0)
            text += ';';
        text += std::to_string((i * 8191) % 16777215 - 8388607);
    }
    return text;
}

void BM_FromCharsBaseline(benchmark::State& state)
{
    const std::string text = tableText();
    std::vector<int32_t> samples;
    for (auto _ : state) {
        samples.clear();
        const char* p = text.data();
        const char* end = text.data() + text.size();
        while (p < end) {
            int32_t value = 0;
            const auto parsed = std::from_chars(p, end, value);
            samples.push_back(value);
            p = parsed.ptr + 1;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_ParseLookupTable(benchmark::State& state)
{
    const std::string text = tableText();
    std::vector<int32_t> samples;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseLookupTable(text, samples));
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_SetLookupCsv(benchmark::State& state)
{
    QorinBoardMgr::CreateInstance();
    deviceTable().count = 1;
    deviceTable().records[0].m_function_generators["LookupCsv0"] = {};
    const std::string text = tableText();
    const TargetPart board {0, 0, {}, {}};
    const TargetPart item {6, 0, {}, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(SetChannelPropAoLookupCsv_Str(board, item, "lookupcsv0", text));
    if (deviceTable().records[0].m_function_generators["LookupCsv0"].values.size() != kSamples)
        state.SkipWithError("the table was not stored");
    state.SetItemsProcessed(state.iterations() * kSamples);
    QorinBoardMgr::DestroyInstance();
}

} // namespace

BENCHMARK(BM_FromCharsBaseline);
BENCHMARK(BM_ParseLookupTable);
BENCHMARK(BM_SetLookupCsv);
BENCHMARK_MAIN();
