// Setting the low-pass value of every AI channel of a board through the text interface (target
// parsing, row lookup, channel expansion, the text form, the mode lookup and the adjustment to a
// listed value) beside storing the same values and change flags directly.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <memory>
#include <string>

namespace {

// One board whose channels are in the mode "Voltage", listing the low-pass values 1000, 10000
// and 100000.
class SetterBoard {
public:
    explicit SetterBoard(int channels)
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_acq_prop_used = 1;
        record.m_channel_counts.ai = channels;
        auto properties = std::make_shared<Prop::Board>(0);
        for (int c = 0; c < channels; ++c) {
            properties->addChannel(c, PropChannelAI);
            prop_util::addChannelMode(properties.get(), c, PropChannelAI, "Voltage");
            Prop::Property& values =
                *(*prop_util::getChannelModeProperties(properties.get(), c, PropChannelAI, "Voltage"))["lpfilter_val"];
            for (const float value : {1000.0F, 10000.0F, 100000.0F})
                values.elements.emplace_back(ValueVariant(value));
            record.m_ai_channels[static_cast<size_t>(c)].Mode = 1; // "Voltage"
        }
        QorinBoardMgr::instance()->getBoard(0)->setProperties(properties);
    }
    ~SetterBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    SetterBoard(const SetterBoard&) = delete;
    SetterBoard& operator=(const SetterBoard&) = delete;
};

void BM_SetLpFilterValAllChannels(benchmark::State& state)
{
    const auto channels = static_cast<int>(state.range(0));
    const SetterBoard board(channels);
    uni::log::setLogLevel(uni::log::LogOff);
    const ScopedPropHandlerTable rows(2, AiPropHandlerTable);
    for (auto _ : state)
        benchmark::DoNotOptimize(InternalSetParamStruct_str("BoardId0/aiall", "lpfilter_val", "5000"));
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(BM_SetLpFilterValAllChannels)->Arg(16)->Arg(32);

void BM_StoreLpFilterValDirectly(benchmark::State& state)
{
    const auto channels = static_cast<size_t>(state.range(0));
    QorinDeviceRecord& record = deviceTable().records[0];
    for (auto _ : state) {
        for (size_t c = 0; c < channels; ++c) {
            record.m_ai_channels[c].lpfilter_val = 10000.0F;
            record.m_ai_update[c].changed = 1;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(channels));
}
BENCHMARK(BM_StoreLpFilterValDirectly)->Arg(16)->Arg(32);

} // namespace

BENCHMARK_MAIN();
