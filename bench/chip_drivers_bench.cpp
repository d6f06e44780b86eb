// Chip drivers on simulated boards of the shipped catalogue (their FPGA I2C master, pacing off):
// Set_TCA6424_Data and an LM73 read on a 7324 dLV board, SetDAC7678 on a 5138 LV board (the
// DAC of its second bus), each beside the same channel selection and bytes through the raw
// KaloI2C_* exports. The ratio of
// a pair is the cost of the drivers' attempt loop, bus lock and tracing; "bus_bytes" counts the
// bytes each operation moves (address bytes included), the same on both sides.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/temperature_chips.h"

namespace {

constexpr int kOpenBoard = 1;
constexpr uint32_t kExpanderChannel = 0x00010000; // 7324 dLV: TCA6424 at 0x44
constexpr uint32_t kSensorChannel = 0x00020000;   // 7324 dLV: LM73 at 0x90
constexpr uint32_t kDacChannel = 0x08000000;      // 5138 LV: DAC7678 at 0x94
constexpr const char* kDlv7324 = "02000005";
constexpr const char* kLv5138 = "02000001";

// The driver started with one catalogue board, opened; simulated waits and bus pacing off.
struct Fixture : qn_bench::DriverBenchEnvironment {
    explicit Fixture(const char* baseModel) : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(1, false, baseModel);
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        QorinConfig::instance().setValue("sleeps/skip", "true");
        int reported = 0;
        if (const int result = KaLoDriverInit(&reported); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
        if (const int result = KaLoSetParam_i32(0, kOpenBoard, 0); result != 0)
            throw std::runtime_error("open failed: " + std::to_string(result));
    }
    ~Fixture() { KaLoDriverDeInit(); }
};

void check(int result)
{
    if (result != 0)
        throw std::runtime_error("transfer failed: " + std::to_string(result));
}

// A written frame through the raw exports: the address with its start, the last byte with the
// stop.
void rawFrame(std::initializer_list<uint32_t> bytes)
{
    const uint32_t* last = bytes.end() - 1;
    for (const uint32_t* b = bytes.begin(); b != bytes.end(); ++b) {
        const int data = static_cast<int>(*b & 0xFF);
        check(b == bytes.begin() ? KaloI2C_WriteStartNoStop(0, data)
                                 : b == last ? KaloI2C_WriteNoStartStop(0, data) : KaloI2C_WriteNoStartNoStop(0, data));
    }
}

// One operation per iteration on a board of the base model, given a running value;
// "bus_bytes": the bytes it moves.
template <class Operation>
void run(benchmark::State& state, const char* baseModel, int busBytes, Operation&& operation)
{
    Fixture fixture(baseModel);
    uint32_t value = 0;
    for (auto _ : state)
        operation(value++);
    state.SetItemsProcessed(state.iterations());
    state.counters["bus_bytes"] = busBytes;
}

void BM_Set_TCA6424_Data(benchmark::State& state)
{
    run(state, kDlv7324, 5, [](uint32_t value) { check(Set_TCA6424_Data(0, 0x44, kExpanderChannel, value)); });
}
BENCHMARK(BM_Set_TCA6424_Data);

void BM_RawExports_TCA6424_Data(benchmark::State& state)
{
    run(state, kDlv7324, 5, [](uint32_t value) {
        check(I2C_SetChnClkSource(0, kExpanderChannel));
        rawFrame({0x44, 0x84, value, value >> 8, value >> 16});
    });
}
BENCHMARK(BM_RawExports_TCA6424_Data);

void BM_SetDAC7678(benchmark::State& state)
{
    run(state, kLv5138, 4, [](uint32_t value) { check(SetDAC7678(0, 2, kDacChannel, 3, value & 0xFFF, 1)); });
}
BENCHMARK(BM_SetDAC7678);

void BM_RawExports_DAC7678(benchmark::State& state)
{
    run(state, kLv5138, 4, [](uint32_t value) {
        const uint32_t code = value & 0xFFF;
        check(I2C_SetChnClkSource(0, kDacChannel));
        rawFrame({0x94, 0x33, code >> 4, code << 4});
    });
}
BENCHMARK(BM_RawExports_DAC7678);

void BM_Lm73GetTemperature(benchmark::State& state)
{
    run(state, kDlv7324, 5, [](uint32_t) {
        double degrees = 0.0;
        check(GetTemperature(0, 0x90, kSensorChannel, &degrees));
        benchmark::DoNotOptimize(degrees);
    });
}
BENCHMARK(BM_Lm73GetTemperature);

void BM_RawExports_Lm73Read(benchmark::State& state)
{
    run(state, kDlv7324, 5, [](uint32_t) {
        int high = 0;
        int low = 0;
        check(I2C_SetChnClkSource(0, kSensorChannel));
        check(KaloI2C_WriteStartNoStop(0, 0x90));
        check(KaloI2C_WriteNoStartStop(0, 0x00));
        check(KaloI2C_WriteStartNoStop(0, 0x91));
        check(KaloI2C_ReadNoStartNoStop(0, &high));
        check(KaloI2C_ReadNoStartStop(0, &low));
        benchmark::DoNotOptimize(high << 8 | low);
    });
}
BENCHMARK(BM_RawExports_Lm73Read);

} // namespace

BENCHMARK_MAIN();
