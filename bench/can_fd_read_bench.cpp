// The CAN-FD backend's conversion of a full receive ring of 80-byte FD frames into the records
// of KaLoReadCANNg, beside a memcpy of the same frames; items/s is frames per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "page_aligned_array.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/steady_can_fd_driver.h"
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"

namespace {

using can::qorin_can_fd::CanFdRawFrame;

// Sizes the driver, the DMA buffer, the generated frames and the output arrays alike; they have to
// change together.
constexpr uint32_t ringFrames = 4096;

// Encodes the input of both benchmarks: channels 0 to 3 in turn, identifiers 0x100 to 0x10FF,
// times from 1.0 in steps of 1e-4, so the last frame is at 1.4095.
std::vector<CanFdRawFrame> fdFrames()
{
    std::vector<CanFdRawFrame> frames;
    uint8_t data[64] = {};
    for (uint32_t i = 0; i < ringFrames; ++i) {
        can::qorin_can_fd::FrameContent content;
        content.channel = static_cast<int>(i % 4);
        content.fd = true;
        content.bitRateSwitch = true;
        content.identifier = 0x100 + i;
        // 64 bytes is the largest CAN FD payload.
        content.length = 64;
        content.data = data;
        frames.push_back(can::qorin_can_fd::encodeCanFdRawFrameAt(content, 1.0 + i * 1e-4));
    }
    return frames;
}

void BM_MemcpyFdFrames(benchmark::State& state)
{
    const std::vector<CanFdRawFrame> frames = fdFrames();
    // Copied out of the vector so that source and destination of the timed memcpy are both
    // page-aligned.
    qn_bench::PageAlignedArray<CanFdRawFrame> source(ringFrames);
    std::memcpy(source.data(), frames.data(), source.sizeBytes());
    qn_bench::PageAlignedArray<CanFdRawFrame> out(ringFrames);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), out.sizeBytes());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ringFrames));
}
BENCHMARK(BM_MemcpyFdFrames);

void BM_ReadFramesNgFullFdRing(benchmark::State& state)
{
    // The mode outlives this function, so it is saved here and put back at the end.
    const int previousMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    qn_testing::SteadyCanFdDriver driver(ringFrames);
    QorinDeviceRecord record;
    record.m_acq_running = 1;
    // The first lambda hands out the local record by reference, which therefore has to be declared
    // before the backend. The handle is a non-null dummy.
    can::CANBackendQorinFD backend({[&record] { return &record; }, [] { return reinterpret_cast<void*>(1); }, 0});
    backend.allocateDmaBuffer(ringFrames);
    backend.openChannel();
    backend.startChannel(0);
    const std::vector<CanFdRawFrame> frames = fdFrames();
    // Filled once, after the buffer is allocated and before timing; the loop then converts these
    // same frames again and again.
    std::memcpy(backend.impl().receiveRing().data(), frames.data(), frames.size() * sizeof(CanFdRawFrame));

    // Eight more places than the ring holds: the backend keeps them for the status records.
    qn_bench::PageAlignedArray<BOARD_CAN_FD_FRAME_NG> out(ringFrames + 8);
    int count = 0;
    for (auto _ : state) {
        backend.readFramesNg(out.data(), static_cast<int>(out.size()), &count);
        benchmark::DoNotOptimize(out.data());
    }
    // Checks the count of the last pass, which also scales the items figure below; a short read
    // would distort the rate.
    if (count != static_cast<int>(ringFrames))
        state.SkipWithError("the ring was not read whole");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    DevSetBackendMode(previousMode);
}
BENCHMARK(BM_ReadFramesNgFullFdRing);

} // namespace
