// Parsing a CAN data file: lines per second of parseCan over a 100,000-line script, against
// only splitting the same text into lines.
#include "qorin_api/sim/can/qorin_parse_can.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <sstream>
#include <string>

namespace {

constexpr int lineCount = 100000;

// Standard and extended frames with 0 to 8 data bytes, as a recorded bus gives them.
const std::string& script()
{
    static const std::string text = [] {
        std::string out;
        for (int i = 0; i < lineCount; ++i) {
            out += fmt::format("0x{:X}{} {}.{:06d}", 0x100 + i % 0x600, i % 5 == 0 ? "*" : "", i / 1000,
                               (i * 997) % 1000000);
            for (int byte = 0; byte < i % 9; ++byte)
                out += fmt::format(" {:02X}", (i + byte) & 0xFF);
            out += '\n';
        }
        return out;
    }();
    return text;
}

void BM_SplitLinesOnly(benchmark::State& state)
{
    for (auto _ : state) {
        std::istringstream in(script());
        std::string line;
        size_t bytes = 0;
        while (std::getline(in, line))
            bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond);

void BM_ParseCanScript(benchmark::State& state)
{
    for (auto _ : state) {
        std::istringstream in(script());
        std::string line;
        int accepted = 0;
        while (std::getline(in, line)) {
            SIMULATION_CAN_FRAME frame;
            accepted += parseCan(frame, line) ? 1 : 0;
        }
        if (accepted != lineCount)
            state.SkipWithError("a generated line was rejected");
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_ParseCanScript)->Unit(benchmark::kMillisecond);

} // namespace
