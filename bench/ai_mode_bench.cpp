// A mode change on every AI channel of a board through the text interface (the whole record
// rebuilt from the mode's defaults) beside copying a ready default record into each channel;
// and an input-type change whose "ReferenceNode" sets three dependent properties again beside
// one without references.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace {

constexpr const char* kVoltage = R"(<Mode Mode="Voltage">
    <lpfilter_val Default="1"><ID0>1000</ID0><ID1>10000</ID1><ID2>100000</ID2></lpfilter_val>
    <lpfilter_type Default="0"><ID0>Bessel</ID0><ID1>Butterworth</ID1></lpfilter_type>
    <iirfilter_val Default="0"><ID0>100</ID0><ID1>1000</ID1></iirfilter_val>
    <InputType Default="0"><ID0>SE</ID0><ID1>DIFF</ID1></InputType>
    <Range Unit="V" Default="0"><ID0>10</ID0><ID1>1</ID1></Range>
    <Excitation Unit="V" Default="0"><ID0>2.5</ID0><ID1>5</ID1></Excitation>
    <powerpeak Default="0"><ID0>2</ID0></powerpeak></Mode>)";
constexpr const char* kChained = R"(<Mode Mode="Voltage">
    <lpfilter_val Default="1"><ID0>1000</ID0><ID1>10000</ID1><ID2>100000</ID2></lpfilter_val>
    <iirfilter_val Default="0"><ID0>100</ID0><ID1>1000</ID1></iirfilter_val>
    <InputType ReferenceNode="lpfilter_val;iirfilter_val;Excitation" Default="0"><ID0>SE</ID0><ID1>DIFF</ID1></InputType>
    <Range Unit="V" Default="0"><ID0>10</ID0><ID1>1</ID1></Range>
    <Excitation Unit="V" Default="0"><ID0>2.5</ID0><ID1>5</ID1></Excitation></Mode>)";

// Board 0 with every channel in the mode "Voltage" as the document gives it.
class ModeBoard {
public:
    ModeBoard(int channels, const char* mode)
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_acq_prop_used = 1;
        record.m_channel_counts.ai = channels;
        auto properties = std::make_shared<Prop::Board>(0);
        pugi::xml_document doc;
        doc.load_string(mode);
        for (int c = 0; c < channels; ++c) {
            properties->addChannel(c, PropChannelAI);
            ProcessChannelPropAIMode(doc.first_child(), properties.get(), c);
            record.m_ai_channels[static_cast<size_t>(c)].Mode = 1; // "Voltage"
        }
        QorinBoardMgr::instance()->getBoard(0)->setProperties(properties);
        uni::log::setLogLevel(uni::log::LogOff);
    }
    ~ModeBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    ModeBoard(const ModeBoard&) = delete;
    ModeBoard& operator=(const ModeBoard&) = delete;
};

void BM_SetModeAllChannels(benchmark::State& state)
{
    const auto channels = static_cast<int>(state.range(0));
    const ModeBoard board(channels, kVoltage);
    const ScopedPropHandlerTable rows(2, AiPropHandlerTable);
    for (auto _ : state)
        benchmark::DoNotOptimize(InternalSetParamStruct_str("BoardId0/aiall", "Mode", "Voltage"));
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(BM_SetModeAllChannels)->Arg(16)->Arg(32);

void BM_CopyDefaultRecords(benchmark::State& state)
{
    const auto channels = static_cast<size_t>(state.range(0));
    QorinDeviceRecord& record = deviceTable().records[0];
    tagBOARD_AI_CHANNEL_PROP defaults;
    defaults.Mode = 1;
    defaults.lpfilter_val = 10000.0F;
    for (auto _ : state) {
        for (size_t c = 0; c < channels; ++c) {
            const uint32_t used = record.m_ai_channels[c].Used;
            record.m_ai_channels[c] = defaults;
            record.m_ai_channels[c].Used = used;
            record.m_ai_update[c].changed = 1;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(channels));
}
BENCHMARK(BM_CopyDefaultRecords)->Arg(16)->Arg(32);

void inputTypeToggle(benchmark::State& state, const char* mode)
{
    const ModeBoard board(1, mode);
    const ScopedPropHandlerTable rows(2, AiPropHandlerTable);
    InternalSetParamStruct_str("BoardId0/AI0", "Mode", "Voltage");
    const char* types[] = {"DIFF", "SE"};
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InternalSetParamStruct_str("BoardId0/AI0", "InputType", types[next]));
        next ^= 1U;
    }
}

void BM_InputTypeWithThreeReferences(benchmark::State& state)
{
    inputTypeToggle(state, kChained);
}
BENCHMARK(BM_InputTypeWithThreeReferences);

void BM_InputTypeWithoutReferences(benchmark::State& state)
{
    inputTypeToggle(state, kVoltage);
}
BENCHMARK(BM_InputTypeWithoutReferences);

} // namespace

BENCHMARK_MAIN();
