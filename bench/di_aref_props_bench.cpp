// Digital-input and reference-output properties through the text interface (target parsing,
// row lookup, channel expansion, the dictionary, the mode's node and the store): a DI
// threshold set and a "discretall" read of "mode" over 16 inputs, the reference value set
// and read back, beside the AI "Used" setter on the same board.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_prop_table.h"
#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"
#include "qorin_api/units/unit_table.h"

#include "prop_text_bench.h"

#include <memory>
#include <string>

namespace {

// This is both the number of DI and AI channels built and the count the "discretall" read passes
// on, so the two stay in step.
constexpr int kChannels = 16;

// Appends to what the node already holds, while ids restart at 0 on each call, so a second call on
// the same node would repeat ids. {0u, 1u} gives 0u the id 0 and 1u the id 1.
void addValues(Prop::Property& node, std::initializer_list<ValueVariant> values)
{
    int id = 0;
    for (const ValueVariant& value : values) {
        node.elements.emplace_back(value);
        node.elements.back().attributes.setID(id++);
    }
}

// 16 inputs in "DI" with a threshold of 0..10 V; 16 AI channels in "Voltage" offering
// "Used"; the reference output in "RefExtSE" with a value of 0..10 V.
class DiARefBoard {
public:
    // The managers come first because the last step fetches board 0 from one of them. The starting
    // values are written twice, in the property tree and in the device record, and must agree:
    // threshold 2.5, reference 1.0.
    DiARefBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        // The device table outlives this object, so the fields assigned below start from the same
        // values in each run, whatever an earlier run left in them.
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_acq_prop_used = 1;
        record.m_channel_counts.dio = kChannels;
        record.m_channel_counts.ai = kChannels;
        record.m_channel_counts.aref = 1;
        auto properties = std::make_shared<Prop::Board>(0);
        for (int c = 0; c < kChannels; ++c) {
            properties->addChannel(c, PropChannelDIO);
            // The mode has to be added before the next statement, which dereferences the looked-up
            // properties without a null check.
            prop_util::addChannelMode(properties.get(), c, PropChannelDIO, "DI");
            Prop::Property& threshold =
                *(*prop_util::getChannelModeProperties(properties.get(), c, PropChannelDIO, "DI"))["threshold"];
            *threshold.attributes["Unit"] = ValueVariant("V");
            *threshold.attributes["ProgMin"] = ValueVariant("0");
            *threshold.attributes["ProgMax"] = ValueVariant("10");
            addValues(threshold, {ValueVariant(2.5F)});
            record.m_di_channels[static_cast<size_t>(c)].Mode = 1;
            record.m_di_channels[static_cast<size_t>(c)].Threshold = 2.5F;
            properties->addChannel(c, PropChannelAI);
            prop_util::addChannelMode(properties.get(), c, PropChannelAI, "Voltage");
            addValues(*(*prop_util::getChannelProperties(properties.get(), c, PropChannelAI))["Used"],
                      {ValueVariant(0u), ValueVariant(1u)});
            record.m_ai_channels[static_cast<size_t>(c)].Mode = 1;
        }
        properties->addChannel(0, PropChannelARef);
        prop_util::addChannelMode(properties.get(), 0, PropChannelARef, "RefExtSE");
        // Here the unit is part of the node's key, unlike "threshold" above; the Unit attribute is
        // set as well.
        Prop::Property& value =
            *(*prop_util::getChannelModeProperties(properties.get(), 0, PropChannelARef, "RefExtSE"))["Value Unit='V'"];
        *value.attributes["Unit"] = ValueVariant("V");
        *value.attributes["ProgMin"] = ValueVariant("0");
        *value.attributes["ProgMax"] = ValueVariant("10");
        addValues(value, {ValueVariant(1.0F)});
        record.m_aref_channel = {7, 1.0F, unitCodeFromName("V")};
        QorinBoardMgr::instance()->getBoard(0)->setProperties(properties);
    }
    // Destroys the managers in the reverse order of their creation.
    ~DiARefBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    // A copy would run the destructor a second time on the same process-wide managers.
    DiARefBoard(const DiARefBoard&) = delete;
    DiARefBoard& operator=(const DiARefBoard&) = delete;
};

// Member order matters: board_ is built first and destroyed last, so the three handler tables come
// and go while the board's managers exist.
class Tables {
public:
    Tables()
    {
        // Runs after the members are built, so logging goes off once the board is set up and
        // before the caller starts measuring.
        uni::log::setLogLevel(uni::log::LogOff);
    }

private:
    const DiARefBoard board_;
    const ScopedPropHandlerTable inputs_ {8, DiPropTable};
    const ScopedPropHandlerTable reference_ {13, ARefPropTable};
    const ScopedPropHandlerTable analog_ {2, AiPropHandlerTable};
};

void runSetter(benchmark::State& state, const char* target, const char* item, const char* first, const char* second)
{
    // Lives until the measurement returns; each run gets a fresh board.
    const Tables tables;
    prop_text_bench::alternateSets(state, target, item, first, second);
}

// The channels argument must match what the target covers: 16 for "discretall", 1 for "ARef0".
void runGetter(benchmark::State& state, const char* target, const char* item, int channels)
{
    const Tables tables;
    prop_text_bench::repeatGets(state, target, item, channels);
}

void BM_AiSetUsed(benchmark::State& state)
{
    runSetter(state, "BoardId0/AI3", "Used", "True", "False");
}
BENCHMARK(BM_AiSetUsed);

void BM_DiSetThreshold(benchmark::State& state)
{
    // 1500 mV is 1.5 V, so both values lie within 0..10 V, and one of the two needs converting
    // from mV to the node's V.
    runSetter(state, "BoardId0/Discret3", "threshold", "1500 mV", "4 V");
}
BENCHMARK(BM_DiSetThreshold);

void BM_DiReadModeAll16(benchmark::State& state)
{
    runGetter(state, "BoardId0/discretall", "mode", kChannels);
}
BENCHMARK(BM_DiReadModeAll16);

void BM_ARefSetValue(benchmark::State& state)
{
    // 3 V and 4.5 V: both are in range and differ from the initial 1.0.
    runSetter(state, "BoardId0/ARef0", "value", "3 V", "4500 mV");
}
BENCHMARK(BM_ARefSetValue);

void BM_ARefReadValue(benchmark::State& state)
{
    runGetter(state, "BoardId0/ARef0", "value", 1);
}
BENCHMARK(BM_ARefReadValue);

} // namespace
