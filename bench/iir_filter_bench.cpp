// UpdateIIRFilter of one channel through the device functions and the fake board driver: a
// repeated update that finds its register list in the cache (design and compare, no write)
// against the first update that writes the 19 registers. Sleeps are not taken.
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/units/configurable_sleep.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

class NoSleep : public IfSleepContext {
public:
    bool boardsSimulated() const override { return true; }
    void sleepMs(uint32_t) const override {}
};

// Board 0 open on the fake driver, no sleeps, no log.
struct Board {
    Board() : previousSleep(setSleepContext(&noSleep))
    {
        uni::log::setLogLevel(uni::log::LogOff);
        driver.addNode(0);
        driver.keepLog(false);
        handle = reinterpret_cast<void*>(static_cast<intptr_t>(PciOpenDeviceNode(0)));
        DevSetBackendMode(DEV_BACKEND_PCI);
        deviceTable().count = 1;
        deviceTable().records[0].DrvHandle = handle;
    }
    ~Board()
    {
        PciCloseDevice(reinterpret_cast<intptr_t>(handle));
        setSleepContext(previousSleep);
    }

    NoSleep noSleep;
    IfSleepContext* previousSleep;
    qn_testing::FakeBoardDriver driver;
    void* handle = nullptr;
    const IIRRegisterLayout layout {0x2F0, {0x200, 0x210, 0x220, 0x230}, 0x240};
    const IIRFilterSetup setup {.valid = true, .bypass = false, .sampleRate = 100000.0, .freq = {1000.0, 0.0},
                                .type = kIIRButterworth, .order = 8};
};

void BM_UpdateIIRFilterFirstWrite(benchmark::State& state)
{
    Board board;
    IIRRegisterList cache;
    for (auto _ : state) {
        cache.clear();
        benchmark::DoNotOptimize(
            UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, board.setup, board.layout, &cache));
    }
}
BENCHMARK(BM_UpdateIIRFilterFirstWrite);

void BM_UpdateIIRFilterCacheHit(benchmark::State& state)
{
    Board board;
    IIRRegisterList cache;
    UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, board.setup, board.layout, &cache);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, board.setup, board.layout, &cache));
}
BENCHMARK(BM_UpdateIIRFilterCacheHit);

} // namespace
