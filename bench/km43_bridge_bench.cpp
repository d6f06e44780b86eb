// One 1-Wire byte read through the KM43D connection box's bridge (the read command, the read
// pointer with its repeated start, the answer byte) on a simulated board with its box, sleeps
// skipped, beside the same 14 bytes written raw (and the answer taken) to the board's UART: the ratio is what the
// bridge framing and the answer cost over the UART traffic itself.

#include <benchmark/benchmark.h>

#include "qorin_api/testing/connection_box_board.h"
#include "qorin_api/top_level_api/boards/KM43/sc18im700_connection.h"
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include <memory>
#include <vector>

namespace {

// What one bridge readByte sends (14 bytes): "S 30 01 96 P" and "S 30 02 E1 E1 S 31 01 P".
const std::vector<uint8_t> kReadByteTraffic = {'S', 0x30, 0x01, 0x96, 'P', 'S', 0x30, 0x02, 0xE1,
                                               0xE1, 'S', 0x31, 0x01, 'P'};

struct BoxAtWorkingRate {
    BoxAtWorkingRate()
    {
        std::unique_ptr<uart::ScopedUartAccess> session;
        km43d::openBoxUart(0, km43d::kBridgeBaud, session);
    }
    qn_testing::ConnectionBoxBoard fx;
};

void BM_BridgeReadByte(benchmark::State& state)
{
    BoxAtWorkingRate box;
    teds::SC18IM700Connection connection(0, 0);
    if (connection.selectSensorChannel(0) != 0 || connection.resetLine() != 0) {
        state.SkipWithError("the simulated box does not answer");
        return;
    }
    uint8_t byte = 0;
    for (auto _ : state) {
        if (connection.readByte(byte) != 0) {
            state.SkipWithError("readByte failed");
            break;
        }
        benchmark::DoNotOptimize(byte);
        box.fx.line->sent.clear();
    }
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BridgeReadByte);

void BM_RawUartWrites(benchmark::State& state)
{
    BoxAtWorkingRate box;
    uart::ScopedUartAccess session(0);
    for (auto _ : state) {
        if (session.write(kReadByteTraffic, 0) != 0) {
            state.SkipWithError("write failed");
            break;
        }
        // The box answers the read pointer's repeated start: take it, as the bridge read does.
        benchmark::DoNotOptimize(session.readByte());
        box.fx.line->sent.clear();
    }
    state.counters["bytes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kReadByteTraffic.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawUartWrites);

} // namespace

BENCHMARK_MAIN();
