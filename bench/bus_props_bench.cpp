// CAN-FD channel properties through the text interface: a "baudrate" set, which rebuilds the
// allowed bit timings over 471 sample points (the fake backend's FPGA rule at 80 MHz) and
// republishes them, beside a "listenonly" set on the same channel.

#include <benchmark/benchmark.h>

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <string>

namespace {

void addWords(Prop::Property& node, std::initializer_list<uint32_t> values, const char* min = nullptr,
              const char* max = nullptr)
{
    for (const uint32_t value : values)
        node.elements.emplace_back(ValueVariant(value));
    if (min != nullptr) {
        *node.attributes["ProgMin"] = ValueVariant(min);
        *node.attributes["ProgMax"] = ValueVariant(max);
    }
}

// Board 0 with one CAN-FD channel in "HighSpeed".
class CanFdBoard {
public:
    CanFdBoard()
    {
        bus.record().m_channel_counts.canfd = 1;
        Prop::Board& board = *bus.properties;
        board.addChannel(0, PropChannelCANFD);
        board.addChannelMode(0, PropChannelCANFD, "HighSpeed");
        PropertyMap& mode = *prop_util::getChannelModeProperties(&board, 0, PropChannelCANFD, "HighSpeed");
        addWords(*mode["BaudRate"], {500000u}, "10000", "1000000");
        addWords(*mode["ListenOnly"], {0u, 1u});
        bus.can->reachable = {{500000, 500000}, {250000, 250000}};
    }

    qn_testing::BusBoardFixture bus;
};

// Alternates two accepted values so that every call stores.
void runSetter(benchmark::State& state, const char* item, const char* first, const char* second)
{
    CanFdBoard board;
    uni::log::setLogLevel(uni::log::LogOff);
    const ScopedPropHandlerTable rows(11, CanFdPropTable);
    if (InternalSetParamStruct_str("BoardId0/CANFD0", item, first) != 0 ||
        InternalSetParamStruct_str("BoardId0/CANFD0", item, second) != 0) {
        state.SkipWithError("the set is refused");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InternalSetParamStruct_str("BoardId0/CANFD0", item, flip ? first : second));
        flip = !flip;
    }
}

void BM_CanFdSetBaudRate(benchmark::State& state)
{
    runSetter(state, "baudrate", "500000", "250000");
}
BENCHMARK(BM_CanFdSetBaudRate)->Unit(benchmark::kMillisecond);

void BM_CanFdSetListenOnly(benchmark::State& state)
{
    runSetter(state, "listenonly", "True", "False");
}
BENCHMARK(BM_CanFdSetListenOnly)->Unit(benchmark::kMillisecond);

} // namespace
