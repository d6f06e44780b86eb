// A bit-rate request checked against a calculated range (the referenced setting read through
// the text interface, the min() call matched and evaluated) beside the same check against a
// plain range: the ratio is the price of a calculated limit per setter call.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>
#include <string>

namespace {

int32_t readMaxRate(int32_t, int32_t, std::string& out)
{
    out = "500000";
    return 0;
}

// "MaxRate" of every CAN channel answers 500000.
constexpr std::array<PropHandlerEntry, 2> kCanRows {{
    {{},
     {1, kListExpanded, &GetBoardIndexList, kListPassed, nullptr, PropGetter1(&readMaxRate)},
     "MaxRate",
     true,
     false},
    {},
}};

Prop::Property rateNode(const char* max, bool calculated)
{
    Prop::Property node;
    *node.attributes["ProgMin"] = ValueVariant("20000");
    *node.attributes["ProgMax"] = ValueVariant(max);
    if (calculated)
        *node.attributes["Calculated"] = ValueVariant("");
    node.settings["MaxRate"] = SettingInfo {"CAN0", "", "MaxRate", ""};
    return node;
}

void setUpBoard()
{
    deviceTable().count = 1;
    deviceTable().records[0].m_acq_prop_used = 1;
    deviceTable().records[0].m_channel_counts.can = 1;
    uni::log::setLogLevel(uni::log::LogOff);
}

void BM_PlainRange(benchmark::State& state)
{
    setUpBoard();
    const Prop::Property node = rateNode("1000000", false);
    for (auto _ : state)
        benchmark::DoNotOptimize(IsWithinProgLimits(0, node, 250000));
}
BENCHMARK(BM_PlainRange);

void BM_CalculatedRange(benchmark::State& state)
{
    setUpBoard();
    const ScopedPropHandlerTable rows(10, kCanRows);
    const Prop::Property node = rateNode("min('MaxRate', 1000000)", true);
    if (!IsWithinProgLimits(0, node, 250000) || IsWithinProgLimits(0, node, 600000))
        state.SkipWithError("the calculated range is not 20000..500000");
    for (auto _ : state)
        benchmark::DoNotOptimize(IsWithinProgLimits(0, node, 250000));
}
BENCHMARK(BM_CalculatedRange);

} // namespace

BENCHMARK_MAIN();
