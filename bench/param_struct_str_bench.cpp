// Setting an AI property on every channel of every board through the text interface
// (BoardIdAll/aiall: target parsing, row lookup, board and channel expansion) beside a plain
// loop calling the same trivial handler once per channel.

#include <benchmark/benchmark.h>

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <string>

namespace {

constexpr int kBoards = 8;
constexpr int kChannels = 32;

int64_t handled = 0;

int32_t setTrivially(int32_t board, int32_t item, const std::string& value)
{
    handled += board + item + static_cast<int64_t>(value.size());
    return 0;
}

const PropHandlerEntry kRows[] = {
    {{1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &setTrivially},
     {},
     "Range",
     false,
     false},
};

void setUpBoards()
{
    deviceTable().count = kBoards;
    for (int board = 0; board < kBoards; ++board) {
        deviceTable().records[static_cast<size_t>(board)].m_acq_prop_used = 1;
        deviceTable().records[static_cast<size_t>(board)].m_channel_counts.ai = kChannels;
    }
}

void BM_SetParamStructAllBoardsAllChannels(benchmark::State& state)
{
    setUpBoards();
    const ScopedPropHandlerTable rows(2, kRows);
    const std::string target = "BoardIdAll/aiall";
    const std::string item = "Range";
    const std::string value = "10 V";
    for (auto _ : state)
        benchmark::DoNotOptimize(InternalSetParamStruct_str(target, item, value));
    benchmark::DoNotOptimize(handled);
    state.SetItemsProcessed(state.iterations() * kBoards * kChannels);
}
BENCHMARK(BM_SetParamStructAllBoardsAllChannels);

void BM_PlainHandlerLoop(benchmark::State& state)
{
    const std::string value = "10 V";
    // Called through its pointer, as the table calls it, so the loop is not folded away.
    auto* handler = &setTrivially;
    benchmark::DoNotOptimize(handler);
    for (auto _ : state) {
        int32_t result = 0;
        for (int board = 0; board < kBoards; ++board)
            for (int channel = 0; channel < kChannels; ++channel)
                result |= handler(board, channel, value);
        benchmark::DoNotOptimize(result);
    }
    benchmark::DoNotOptimize(handled);
    state.SetItemsProcessed(state.iterations() * kBoards * kChannels);
}
BENCHMARK(BM_PlainHandlerLoop);

} // namespace

BENCHMARK_MAIN();
