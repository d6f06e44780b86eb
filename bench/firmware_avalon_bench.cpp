// A 4 MiB FPGA image through the Avalon updater against a fake board driver's configuration
// flash, beside the same flash requests made directly (unprotect, per 64 KiB sector the erase,
// its status read, the write and the read-back compare, protect). The update holds the API
// mutex for its whole run: its time per iteration is the mutex hold time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/low_level_api/unix/pci_requests.h"
#include "qorin_api/testing/fake_fpga_flash.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/top_level_api/services/firmware/fpga_firmware_updaters.h"

namespace {

constexpr size_t kImageBytes = 4u << 20;
constexpr uint32_t kSector = 0x10000;
constexpr uint32_t kBar = 3;

// The image beside the board it goes to.
struct AvalonFlashBoard : qn_testing::FpgaFlashBoard {
    AvalonFlashBoard() : image(kImageBytes)
    {
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 31 + 7);
    }

    std::vector<uint8_t> image;
};

void BM_AvalonUpdater(benchmark::State& state)
{
    AvalonFlashBoard board;
    double heldMs = 0.0;
    for (auto _ : state) {
        qn_testing::FakeSleepContext sleeps; // the 10 ms settle pauses are recorded, not slept
        const auto start = std::chrono::steady_clock::now();
        FirmwareUpdater_BaseFirmware_Avalon updater(0, board.fd);
        if (updater.WriteFirmware(board.image.data(), board.image.size(), 0) != 0)
            state.SkipWithError("update failed");
        heldMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImageBytes));
    state.counters["mutex_hold_ms"] = benchmark::Counter(heldMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AvalonUpdater)->Unit(benchmark::kMillisecond);

void BM_DirectFlashRequests(benchmark::State& state)
{
    AvalonFlashBoard board;
    std::vector<uint8_t> mirrored(kImageBytes);
    for (auto _ : state) {
        const int64_t h = board.fd;
        for (size_t i = 0; i < board.image.size(); ++i)
            mirrored[i] = reverseBits(board.image[i]);
        PciBarSet(h, kBar, qn_testing::FakeFpgaFlash::kOperationRegister, 4);
        PciBarSet(h, kBar, qn_testing::FakeFpgaFlash::kOperationRegister, 3);
        for (uint32_t sector = 0; sector < kImageBytes / kSector; ++sector) {
            PciBarSet(h, kBar, qn_testing::FakeFpgaFlash::kOperationRegister, (sector << 8) | 4);
            PciBarSet(h, kBar, qn_testing::FakeFpgaFlash::kOperationRegister, (sector << 8) | 2);
            uint32_t status = 0;
            PciBarGet(h, kBar, qn_testing::FakeFpgaFlash::kStatusRegister, &status);
            PciAvalonWriteFirmwareFlash(h, sector * kSector, mirrored.data() + sector * kSector, kSector);
            void* back = PciAllocPageAligned(kSector);
            PciAvalonReadFirmwareFlash(h, sector * kSector, back, kSector);
            benchmark::DoNotOptimize(std::memcmp(back, mirrored.data() + sector * kSector, kSector));
            PciFreePageAligned(back);
        }
        PciBarSet(h, kBar, qn_testing::FakeFpgaFlash::kOperationRegister, 4);
        PciBarSet(h, kBar, qn_testing::FakeFpgaFlash::kOperationRegister, 0x1F03);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImageBytes));
}
BENCHMARK(BM_DirectFlashRequests)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
