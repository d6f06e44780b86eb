// writeCalData of 16 channels (the calibration documents read for every channel, then the two
// registers written) against the register writes alone: the cost of reading the calibration.
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/cal/test/cal_board.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kChannels = 16;

// The test board with every channel calibrated and set up as channel 3 is.
struct Board : cal_test::CalBoard {
    Board()
    {
        uni::log::setLogLevel(uni::log::LogOff);
        std::string entries;
        for (int c = 0; c < kChannels; ++c) {
            entries += cal_test::channelEntries(c, "1.001", "0.0005");
            channel(c) = channel(3);
        }
        setBaseEeprom("<BaseEEPROM>" + cal_test::calibrationMethod() + "<BaseCal>" + entries + "</BaseCal></BaseEEPROM>");
    }
};

void BM_WriteCalData16Channels(benchmark::State& state)
{
    Board board;
    cal::CalAccessBase& access = board.access();
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c)
            benchmark::DoNotOptimize(access.writeCalData(0, c));
        board.bus.clearLog(); // the fake keeps every write
    }
}
BENCHMARK(BM_WriteCalData16Channels);

void BM_WriteGainOffsetRegisters16Channels(benchmark::State& state)
{
    Board board;
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c)
            benchmark::DoNotOptimize(cal::writeFPGAGainOffsetRegister(0, c, 0x0008020B, 0x00FFFE5C));
        board.bus.clearLog();
    }
}
BENCHMARK(BM_WriteGainOffsetRegisters16Channels);

} // namespace
