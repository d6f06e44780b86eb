// 128 KiB through the MCU access's writeData to the simulated timing board's STM32 bootloader
// (sleeps skipped), beside as many plain register writes to the same simulated board: every
// byte on the link costs one register write plus the acknowledge polls of its frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/mcu/mcu_factory.h"
#include "simulated_board.h"

namespace {

constexpr size_t kImageBytes = 128 * 1024;

// The steady clock with every pause skipped.
class NoSleepClock final : public mcu_access::IfMcuClock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    void sleepMs(uint32_t) const override {}
};

// One open simulated timing board in backend mode 0, known to the board manager.
class SimulatedTimingBoard {
public:
    SimulatedTimingBoard() : previousMode_(DevGetBackendMode())
    {
        QorinBoardMgr::CreateInstance();
        system_ = bench_sim::openOneSimulatedBoard(table_);
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard").append_child("McuType").text().set(
            "MCU_STM32_PTP_TIMING_V3");
        board().setPropertyDoc(doc);
        // The simulator wires the MCU that the board's document names when the board opens; its
        // lines count as high until the control word is first written.
        system_->resetBoard(0);
        system_->installTypeSpecificHooks(0);
        board().registerWrite(1, 0x40B0, 0);
    }
    ~SimulatedTimingBoard()
    {
        DevSetBackendMode(previousMode_);
        sim::QorinSystemSim::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    SimulatedTimingBoard(const SimulatedTimingBoard&) = delete;
    SimulatedTimingBoard& operator=(const SimulatedTimingBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }

private:
    qn_testing::ScopedDeviceTable table_;
    sim::QorinSystemSim* system_ = nullptr;
    int previousMode_;
};

// Baseline: one register write per byte of the image.
void BM_RawRegisterWrites(benchmark::State& state)
{
    SimulatedTimingBoard timing;
    QorinBoard& board = timing.board();
    for (auto _ : state) {
        for (size_t i = 0; i < kImageBytes; ++i)
            benchmark::DoNotOptimize(board.registerWrite(1, 0x100, static_cast<uint32_t>(i)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImageBytes));
}
BENCHMARK(BM_RawRegisterWrites)->Unit(benchmark::kMillisecond);

void BM_McuWriteData(benchmark::State& state)
{
    SimulatedTimingBoard timing;
    const NoSleepClock clock;
    const auto mcu = mcu_access::createMCUAccess(0, clock);
    if (mcu == nullptr || mcu->resetDevice(mcu_access::Bootloader) != 0 || mcu->eraseFlash() != 0) {
        state.SkipWithError("the simulated bootloader did not start");
        return;
    }
    std::vector<uint8_t> image(kImageBytes);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 31 + 7);
    for (auto _ : state) {
        if (mcu->writeData(mcu->getFlashBaseAddress(), image) != 0) {
            state.SkipWithError("writeData failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImageBytes));
}
BENCHMARK(BM_McuWriteData)->Unit(benchmark::kMillisecond);

} // namespace
