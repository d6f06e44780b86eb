// Bytes through DevWriteByteI2C in backend mode 0 to a simulated bus of three chips, pacing
// off, beside handing the same bytes to the three chips' onByte directly; and the spacing of
// chip accesses with the pacing on (at least 120 microseconds each).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/i2c_devices/lm73.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/scoped_device_table.h"

namespace {

constexpr uint32_t kBus = 0x10;
constexpr int kBusWord = kBus << 16;
constexpr uint8_t kChipAddresses[] = {0x48, 0x49, 0x4A};

// One open simulated board in backend mode 0 with three LM73 on bus 0x10.
class SimulatedI2CBoard {
public:
    explicit SimulatedI2CBoard(bool paced) : previousMode_(DevGetBackendMode())
    {
        boards_[0].type = TAT_CAN;
        system_ = sim::QorinSystemSim::CreateInstance();
        system_->setupBoards(1);
        system_->deviceOpen(0);
        deviceTable().count = 1;
        table_.record(0).DrvHandle = handle;
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        simulationActive = true;
        QorinConfig::instance().setValue("i2c_sim/limit_speed", paced ? "true" : "false");
        for (const uint8_t address : kChipAddresses)
            system_->getBoardSim(0).i2c().installLM73(address, kBus);
        DevSelectI2C(handle, kBusWord);
    }
    ~SimulatedI2CBoard()
    {
        DevSetBackendMode(previousMode_);
        simulationActive = false;
        QorinConfig::release();
        sim::QorinSystemSim::DestroyInstance();
    }

    sim::QorinSystemSim& system() { return *system_; }
    void* const handle = reinterpret_cast<void*>(uintptr_t {1});

private:
    qn_testing::FakeBoardAccess boards_;
    qn_testing::ScopedDeviceTable table_;
    sim::QorinSystemSim* system_ = nullptr;
    int previousMode_;
};

// Baseline: the same bytes straight to the chips.
void BM_ChipsOnByteDirect(benchmark::State& state)
{
    std::vector<std::shared_ptr<IfI2CDevice>> chips;
    for (const uint8_t address : kChipAddresses) {
        auto chip = std::make_shared<qorin_api_sim::lm73::Device>(address);
        chip->setAddress(address);
        chips.push_back(chip);
    }
    uint8_t value = 0;
    for (auto _ : state) {
        for (const auto& chip : chips)
            benchmark::DoNotOptimize(chip->onByte(value, false, false));
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChipsOnByteDirect);

void BM_DevWriteByteI2C(benchmark::State& state)
{
    SimulatedI2CBoard board(false);
    uint8_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DevWriteByteI2C(board.handle, value, false, false));
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DevWriteByteI2C);

// A chip that notes when it is reached.
class TimedChip final : public IfI2CDevice {
public:
    explicit TimedChip(uint8_t address, std::vector<std::chrono::steady_clock::time_point>& times)
        : address_(address), times_(times)
    {
    }
    pugi::xml_node toXml(pugi::xml_node) const override { return {}; }
    bool setAddress(uint8_t address) override
    {
        address_ = address;
        return true;
    }
    uint8_t address() const override { return address_; }
    _drv_return_code onByte(uint8_t, bool, bool) override
    {
        times_.push_back(std::chrono::steady_clock::now());
        return ApiSuccess;
    }
    _drv_return_code read(uint8_t*, bool, bool) override { return ApiSuccess; }

private:
    uint8_t address_;
    std::vector<std::chrono::steady_clock::time_point>& times_;
};

// Spacing of consecutive chip accesses with the pacing on; the counters give the least and
// the mean spacing in microseconds.
void BM_PacedSpacing(benchmark::State& state)
{
    SimulatedI2CBoard board(true);
    std::vector<std::chrono::steady_clock::time_point> times;
    times.reserve(1 << 16);
    for (const uint8_t address : {0x10, 0x11, 0x12})
        board.system().getBoardSim(0).i2c().addDevice(0x20, std::make_shared<TimedChip>(address, times));
    DevSelectI2C(board.handle, 0x20 << 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(DevWriteByteI2C(board.handle, 0, false, false));
    double least = 1e9;
    double total = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const double us = std::chrono::duration<double, std::micro>(times[i] - times[i - 1]).count();
        least = std::min(least, us);
        total += us;
    }
    state.counters["min_spacing_us"] = least;
    state.counters["mean_spacing_us"] = times.size() > 1 ? total / static_cast<double>(times.size() - 1) : 0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PacedSpacing)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
