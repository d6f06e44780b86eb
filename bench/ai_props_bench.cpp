// Reading an AI property of every channel of a board through the text interface (target
// parsing, row lookup, channel expansion, the getters and the result document) beside the
// value texts alone; and the trace scope of a level-4 getter with logging off beside no scope.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <string>

namespace {

constexpr int kChannels = 16;
constexpr int32_t kAnyKind = static_cast<int32_t>(0xffff0000u);

void setUpBoard()
{
    deviceTable().count = 1;
    QorinDeviceRecord& record = deviceTable().records[0];
    record.m_acq_prop_used = 1;
    record.m_channel_counts.ai = kChannels;
    for (int channel = 0; channel < kChannels; ++channel)
        record.m_ai_channels[static_cast<size_t>(channel)].lpfilter_val = 1000.0F * static_cast<float>(channel + 1);
}

void BM_GetLpFilterValAllChannels(benchmark::State& state)
{
    setUpBoard();
    uni::log::setLogLevel(uni::log::LogOff);
    const ScopedPropHandlerTable rows(2, AiPropHandlerTable);
    const std::string target = "BoardId0/aiall";
    const std::string item = "lpfilter_val";
    std::string out;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(InternalGetParamStruct_str(target, item, out));
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_GetLpFilterValAllChannels);

void BM_FormatAIPropValueSixteen(benchmark::State& state)
{
    setUpBoard();
    const QorinDeviceRecord& record = deviceTable().records[0];
    std::string text;
    for (auto _ : state) {
        for (int channel = 0; channel < kChannels; ++channel) {
            text = FormatAIPropValue(kAnyKind, record.m_ai_channels[static_cast<size_t>(channel)].lpfilter_val);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_FormatAIPropValueSixteen);

[[gnu::noinline]] int32_t withoutScope(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    benchmark::DoNotOptimize(sval);
    return nBoardNo + nChannelNo;
}

[[gnu::noinline]] int32_t withLevel4Scope(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    benchmark::DoNotOptimize(sval);
    return nBoardNo + nChannelNo;
}

void BM_GetterWithoutScope(benchmark::State& state)
{
    std::string sval;
    for (auto _ : state)
        benchmark::DoNotOptimize(withoutScope(1, 3, sval));
}
BENCHMARK(BM_GetterWithoutScope);

void BM_GetterWithLevel4Scope_LoggingOff(benchmark::State& state)
{
    uni::log::setLogLevel(uni::log::LogOff);
    std::string sval;
    for (auto _ : state)
        benchmark::DoNotOptimize(withLevel4Scope(1, 3, sval));
}
BENCHMARK(BM_GetterWithLevel4Scope_LoggingOff);

} // namespace

BENCHMARK_MAIN();
