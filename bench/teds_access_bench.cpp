// TEDS access of eight analog-input channels, one DS2431 on each channel's 1-Wire line behind its
// own simulated DS2482 bridge, reached through the board's I2C access in backend mode 0 (pacing
// off, waits skipped): the chain read, the verified read and the full write, each beside the same
// number of raw I2C byte transfers as the TEDS work put on the bus.

#include <benchmark/benchmark.h>

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"
#include "qorin_api/units/configurable_sleep.h"
#include "simulated_board.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr int kChannels = 8;
constexpr uint8_t kBridgeAddress = 0x18;

// The channel's own bus, one bit of the bus word each.
uint32_t bus(int channel)
{
    return 1u << channel;
}

uint32_t busWord(int channel)
{
    return bus(channel) << 16;
}

// Passes every byte to the bridge and counts it: the bytes the TEDS work puts on the bus.
class CountingBridge final : public IfI2CDevice {
public:
    explicit CountingBridge(std::shared_ptr<qorin_api_sim::ds2482::Device> bridge) : bridge_(std::move(bridge)) {}
    pugi::xml_node toXml(pugi::xml_node parent) const override { return bridge_->toXml(parent); }
    bool setAddress(uint8_t address) override { return bridge_->setAddress(address); }
    uint8_t address() const override { return bridge_->address(); }
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override
    {
        ++transfers;
        return bridge_->onByte(byte, start, stop);
    }
    _drv_return_code read(uint8_t* out, bool start, bool stop) override
    {
        ++transfers;
        return bridge_->read(out, start, stop);
    }

    int64_t transfers = 0;

private:
    std::shared_ptr<qorin_api_sim::ds2482::Device> bridge_;
};

// Each channel's line on a bus of its own; no routing to prepare.
class BenchFamily final : public teds::TEDSHWAccessCommon {
public:
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int aichnno) override { return busWord(aichnno); }
};

class NoSleep final : public IfSleepContext {
public:
    bool boardsSimulated() const override { return true; }
    void sleepMs(uint32_t) const override {}
};

// Board 0 of a simulated system, open in backend mode 0, with the board manager's board using the
// legacy I2C access; each channel's DS2431 carries four pages of its own that each sum to 0 when
// balanced (a verified read then takes each page at once), else 1.
class EightTedsChannels {
public:
    explicit EightTedsChannels(bool balanced)
        : previousMode_(DevGetBackendMode()), previousSleep_(setSleepContext(&noSleep_))
    {
        deviceTable().count = 1;
        QorinBoardMgr::CreateInstance();
        system_ = bench_sim::openOneSimulatedBoard(table_);
        table_.record(0).m_opened = 1;
        simulationActive = true;
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        for (int channel = 0; channel < kChannels; ++channel) {
            auto bridge = std::make_shared<qorin_api_sim::ds2482::Device>(kBridgeAddress, 1);
            auto chip = std::make_shared<qorin_api_sim::ds2431::Device>(0x1000 + static_cast<uint64_t>(channel));
            std::array<uint8_t, qorin_api_sim::ds2431::Device::kDataSize> memory {};
            for (std::size_t n = 0; n < memory.size(); ++n)
                memory[n] = static_cast<uint8_t>(n % 32 == 0 ? 0 : n * static_cast<std::size_t>(channel + 1));
            for (std::size_t page = 0; page < memory.size(); page += 32) {
                unsigned sum = 0;
                for (std::size_t n = page + 1; n < page + 32; ++n)
                    sum += memory[n];
                memory[page] = static_cast<uint8_t>(0x100 - sum % 0x100 + (balanced ? 0 : 1));
            }
            chip->writeMemory(memory.data(), memory.size(), 0);
            bridge->addDevice(0, chip);
            counters_[static_cast<std::size_t>(channel)] = std::make_shared<CountingBridge>(bridge);
            system_->getBoardSim(0).i2c().addDevice(bus(channel), counters_[static_cast<std::size_t>(channel)]);
        }
        BackendFactories factories;
        factories.i2cAccess = [](int board) { return std::make_shared<i2c::I2CAccessQorinLegacy>(board); };
        auto set = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        set->createAll(0);
        QorinBoardMgr::instance()->getBoard(0)->setBackends(set);
    }
    ~EightTedsChannels()
    {
        DevSetBackendMode(previousMode_);
        simulationActive = false;
        QorinConfig::release();
        sim::QorinSystemSim::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
        setSleepContext(previousSleep_);
    }
    EightTedsChannels(const EightTedsChannels&) = delete;
    EightTedsChannels& operator=(const EightTedsChannels&) = delete;

    int64_t transfers() const
    {
        int64_t sum = 0;
        for (const auto& counter : counters_)
            sum += counter->transfers;
        return sum;
    }
    void forgetReads(int channel) { QorinBoardMgr::instance()->getBoard(0)->getTedsChain(channel)->clear(); }

    void* const handle = reinterpret_cast<void*>(uintptr_t {1});
    BenchFamily access;
    std::array<std::shared_ptr<teds::TEDSData>, kChannels> contents;

private:
    NoSleep noSleep_;
    qn_testing::ScopedDeviceTable table_;
    sim::QorinSystemSim* system_ = nullptr;
    std::array<std::shared_ptr<CountingBridge>, kChannels> counters_;
    int previousMode_;
    IfSleepContext* previousSleep_;
};

constexpr int kPlainRead = teds::kSkipFeatureCheck | teds::kReadCheckPageSums | teds::kReadDropChecksumByte;
constexpr int kVerifiedRead = kPlainRead | teds::kReadVerified;

void requireSuccess(int32_t result)
{
    if (result > 0) {
        std::fprintf(stderr, "TEDS access failed: %d\n", result);
        std::abort();
    }
}

// The eight chains read anew: ROM code, search, every page.
void readEveryChainAnew(EightTedsChannels& bench, int options)
{
    for (int channel = 0; channel < kChannels; ++channel) {
        bench.forgetReads(channel);
        teds::TEDSChain chain;
        requireSuccess(bench.access.readTEDSChain(chain, 0, channel, options));
        benchmark::DoNotOptimize(chain.data());
    }
}

void readChainsAnew(EightTedsChannels& bench)
{
    readEveryChainAnew(bench, kPlainRead);
}

// Equal options again: the cached objects after the ROM read and the search.
void readChainsAgain(EightTedsChannels& bench)
{
    for (int channel = 0; channel < kChannels; ++channel) {
        teds::TEDSChain chain;
        requireSuccess(bench.access.readTEDSChain(chain, 0, channel, kPlainRead));
        benchmark::DoNotOptimize(chain.data());
    }
}

// Each page read until the same content came twice; the pages seen are forgotten as at an
// acquisition stop.
void readChainsVerified(EightTedsChannels& bench)
{
    bench.access.clearPageChecksums();
    readEveryChainAnew(bench, kVerifiedRead);
}

// Every page of the eight chips written, checked and copied, with the content read once.
void writeEveryChip(EightTedsChannels& bench)
{
    for (int channel = 0; channel < kChannels; ++channel) {
        std::shared_ptr<teds::TEDSData>& content = bench.contents[static_cast<std::size_t>(channel)];
        if (!content) {
            content = std::make_shared<teds::TEDSData>();
            requireSuccess(bench.access.readTEDS(content, 0, channel, kPlainRead));
        }
        requireSuccess(
            bench.access.writeTEDS(content, 0, channel, teds::kSkipFeatureCheck | teds::kReadDropChecksumByte));
    }
}

using Work = void (*)(EightTedsChannels&);

// Byte transfers of one round of the work after a first round (which fills the caches).
int64_t transfersOf(Work work, bool balanced)
{
    EightTedsChannels bench(balanced);
    work(bench);
    const int64_t before = bench.transfers();
    work(bench);
    return bench.transfers() - before;
}

void runTeds(benchmark::State& state, Work work, bool balanced)
{
    EightTedsChannels bench(balanced);
    work(bench);
    const int64_t before = bench.transfers();
    for (auto _ : state)
        work(bench);
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["transfers"] = static_cast<double>(bench.transfers() - before) / rounds;
}

// Baseline: as many raw byte transfers as one round of the work, spread over the eight buses:
// status-register reads of each bridge, an address byte then a data byte.
void runRaw(benchmark::State& state, Work work, bool balanced)
{
    const int64_t count = transfersOf(work, balanced);
    EightTedsChannels bench(balanced);
    for (auto _ : state) {
        for (int channel = 0; channel < kChannels; ++channel) {
            DevSelectI2C(bench.handle, static_cast<int>(busWord(channel)));
            for (int64_t n = 2 * channel; n < count; n += 2 * kChannels) {
                uint8_t status = 0;
                benchmark::DoNotOptimize(DevWriteByteI2C(bench.handle, kBridgeAddress * 2 + 1, true, false));
                benchmark::DoNotOptimize(DevReadByteI2C(bench.handle, &status, false, true));
                benchmark::DoNotOptimize(status);
            }
        }
    }
    state.counters["transfers"] = static_cast<double>(count);
}

BENCHMARK_CAPTURE(runTeds, ChainReadEightChannels, &readChainsAnew, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRaw, ChainReadEightChannels, &readChainsAnew, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runTeds, CachedChainReadEightChannels, &readChainsAgain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRaw, CachedChainReadEightChannels, &readChainsAgain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runTeds, VerifiedReadEightChannels, &readChainsVerified, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRaw, VerifiedReadEightChannels, &readChainsVerified, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runTeds, WriteEightChannels, &writeEveryChip, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRaw, WriteEightChannels, &writeEveryChip, true)->Unit(benchmark::kMillisecond);

} // namespace
