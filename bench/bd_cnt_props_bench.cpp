// A counter signal source's "threshold" read through the text interface (its full scale two
// expressions over AI1's range, each variable a nested text read, and the unit read of the
// first setting) beside a plain board-counter read ("source_a") on the same board.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_signal_sources.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/units/unit_table.h"

#include <memory>
#include <string>

namespace {

// Board 0: AI1 measuring -10..10 V, board counter 0 in "Events" with SourceA TRIG1, and the
// signal source "Input_AI1" whose levels follow AI1's range.
class SignalSourceBoard {
public:
    // The order matters: both managers exist before the device record is filled, the property tree
    // is completed before the board receives it, and the level defaults come last because they
    // work on that tree.
    SignalSourceBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_acq_prop_used = 1;
        // Two analog channels are needed for index 1, AI1, to be in use; AI0 keeps its blank
        // record.
        record.m_channel_counts.ai = 2;
        record.m_channel_counts.boardCnt = 1;
        record.m_ai_channels[1].RangeMin = -10.0F;
        record.m_ai_channels[1].RangeMax = 10.0F;
        record.m_ai_channels[1].rangeunit = static_cast<uint32_t>(unitCodeFromName("V"));
        record.m_board_counters[0].Mode = 1;
        record.m_board_counters[0].Source_A = 256;
        auto properties = std::make_shared<Prop::Board>(0);
        properties->addChannel(0, PropChannelBoardCNT);
        prop_util::addChannelMode(properties.get(), 0, PropChannelBoardCNT, "Events");
        // A reference into the tree, so the attributes and settings added below change the very
        // node that the board later gets through the shared pointer.
        Prop::Property& level = *properties->getSignalSources()->getModes()["Input_AI1"].getProperties()["Threshold"];
        *level.attributes["Calculated"] = ValueVariant("1");
        // The quoted name is a variable, not a number. It is resolved through the settings entry
        // of the same key, so both lower limits become -10 and both upper limits 10 with the range
        // set above.
        for (const char* limit : {"ProgMin", "FullScaleMin"})
            *level.attributes[limit] = ValueVariant("'RangeMin'");
        for (const char* limit : {"ProgMax", "FullScaleMax"})
            *level.attributes[limit] = ValueVariant("'RangeMax'");
        level.settings["RangeMax"] = SettingInfo {"AI1", "", "rangemax", "V"};
        level.settings["RangeMin"] = SettingInfo {"AI1", "", "rangemin", "V"};
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
        board.setProperties(properties);
        board.updateTriggerLevelDefaults();
    }
    // Tears down in reverse order of creation.
    ~SignalSourceBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    // A copy would destroy the same process-wide managers a second time.
    SignalSourceBoard(const SignalSourceBoard&) = delete;
    SignalSourceBoard& operator=(const SignalSourceBoard&) = delete;
};

// Makes one checked read before timing, so a wrong answer is reported and not measured as if it
// were a valid one.
void runGetter(benchmark::State& state, const char* target, const char* item, const char* expected)
{
    // Declared first and so destroyed last: the handler tables below are removed while the
    // managers still exist.
    const SignalSourceBoard board;
    uni::log::setLogLevel(uni::log::LogOff);
    // Needed by the threshold case too, because its limits are read from AI1 through nested text
    // reads.
    const ScopedPropHandlerTable analog(2, AiPropHandlerTable);
    const ScopedPropHandlerTable sources(4, CounterSignalSourcePropTable);
    const ScopedPropHandlerTable boardCounters(9, BdCntPropTable);
    std::string out;
    if (InternalGetParamStruct_str(target, item, out) != 0 || out != expected) {
        state.SkipWithError(("unexpected answer: " + out).c_str());
        return;
    }
    for (auto _ : state) {
        // Each timed read starts with an empty string, as the checked one did.
        out.clear();
        benchmark::DoNotOptimize(InternalGetParamStruct_str(target, item, out));
    }
}

void BM_SignalSourceThreshold(benchmark::State& state)
{
    runGetter(state, "BoardId0/CounterSignalSources/Input_AI1", "threshold", "7.5 V");
}
BENCHMARK(BM_SignalSourceThreshold);

void BM_BdCntSourceA(benchmark::State& state)
{
    // The answer is the text form of Source_A, stored as 256 by the fixture.
    runGetter(state, "BoardId0/BoardCNT0", "source_a", "TRIG1");
}
BENCHMARK(BM_BdCntSourceA);

} // namespace
