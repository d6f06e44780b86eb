// Counter properties through the text interface (target parsing, row lookup, channel
// expansion, the dictionary, the mode's node and the store): one "source_a" set and a "cntall"
// read of "mode" over 16 counters, beside the AI "Used" setter on the same board.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_prop_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "prop_text_bench.h"

#include <memory>
#include <string>

namespace {

// Sizes both the counter and the AI channel counts of the board, and is also handed to the
// "cntall" read, so the fixture and that benchmark change together.
constexpr int kChannels = 16;

// Appends to whatever elements the node already holds, one unsigned 32-bit variant per value and
// in the order given; nothing is cleared first.
void addWords(Prop::Property& node, std::initializer_list<uint32_t> values)
{
    for (const uint32_t value : values)
        node.elements.emplace_back(ValueVariant(value));
}

// 16 counters in "Events" offering the sources Input_A, DI1 and Trig0; 16 AI channels in
// "Voltage" offering "Used".
class CounterBoard {
public:
    // Sets up the process-wide managers and device record 0, then builds the property tree beside
    // it. The managers come first because the last step reaches board 0 through the board
    // manager's instance.
    CounterBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_acq_prop_used = 1;
        record.m_channel_counts.cnt = kChannels;
        record.m_channel_counts.ai = kChannels;
        auto properties = std::make_shared<Prop::Board>(0);
        // Within a pass the order matters: the channel is added, then its mode, and only then is
        // the mode's node looked up, since the lookup's result is dereferenced at once.
        for (int c = 0; c < kChannels; ++c) {
            properties->addChannel(c, PropChannelCNT);
            prop_util::addChannelMode(properties.get(), c, PropChannelCNT, "Events");
            addWords(*(*prop_util::getChannelModeProperties(properties.get(), c, PropChannelCNT, "Events"))["Source_A"],
                     {20u, 32u, 1u});
            record.m_counter_channels[static_cast<size_t>(c)].Mode = 1;
            // The stored source starts at 20, one of the three words the node above offers.
            record.m_counter_channels[static_cast<size_t>(c)].Source_A = 20;
            properties->addChannel(c, PropChannelAI);
            prop_util::addChannelMode(properties.get(), c, PropChannelAI, "Voltage");
            addWords(*(*prop_util::getChannelModeProperties(properties.get(), c, PropChannelAI, "Voltage"))["Used"],
                     {0u, 1u});
            // "Used" is filled a second time, on the channel's own node, apart from the one under
            // "Voltage".
            addWords(*(*prop_util::getChannelProperties(properties.get(), c, PropChannelAI))["Used"], {0u, 1u});
            record.m_ai_channels[static_cast<size_t>(c)].Mode = 1;
        }
        QorinBoardMgr::instance()->getBoard(0)->setProperties(properties);
    }
    // Takes the managers down in the reverse order of their creation. The device table is not
    // reset here; the next board writes the same fields again.
    ~CounterBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    // A copy's destructor would destroy the shared managers a second time.
    CounterBoard(const CounterBoard&) = delete;
    CounterBoard& operator=(const CounterBoard&) = delete;
};

// Alternates two accepted values so that every call stores.
void runSetter(benchmark::State& state, const char* target, const char* item, const char* first, const char* second)
{
    // Declared first and so destroyed last: both handler tables go out of scope while the board
    // still exists.
    const CounterBoard board;
    uni::log::setLogLevel(uni::log::LogOff);
    const ScopedPropHandlerTable counters(3, CntPropTable);
    const ScopedPropHandlerTable analog(2, AiPropHandlerTable);
    prop_text_bench::alternateSets(state, target, item, first, second);
}

void BM_CntSetSourceA(benchmark::State& state)
{
    runSetter(state, "BoardId0/CNT3", "source_a", "DI1", "Trig0");
}
BENCHMARK(BM_CntSetSourceA);

void BM_AiSetUsed(benchmark::State& state)
{
    runSetter(state, "BoardId0/AI3", "Used", "True", "False");
}
BENCHMARK(BM_AiSetUsed);

void BM_CntReadModeAll16(benchmark::State& state)
{
    const CounterBoard board;
    uni::log::setLogLevel(uni::log::LogOff);
    // Only the counter table is installed, as this read touches no AI property.
    const ScopedPropHandlerTable counters(3, CntPropTable);
    prop_text_bench::repeatGets(state, "BoardId0/cntall", "mode", kChannels);
}
BENCHMARK(BM_CntReadModeAll16);

} // namespace
