// The board CAN backend's conversion of a full frame ring into the records of KaLoReadCANNg,
// beside a memcpy of the same number of 104-byte records; items/s is frames per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "page_aligned_array.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/can/can_backend_qorin.h"

namespace {

constexpr uint32_t ringFrames = 4096;

// A driver whose ring is always full.
class FullRingDriver : public IfDeviceBackend {
public:
    FullRingDriver() : previous_(setDeviceBackend(DEV_BACKEND_SIMULATOR, this)) {}
    ~FullRingDriver() override { setDeviceBackend(DEV_BACKEND_SIMULATOR, previous_); }
    FullRingDriver(const FullRingDriver&) = delete;
    FullRingDriver& operator=(const FullRingDriver&) = delete;

    uint32_t asyncRead(void*, int, uint32_t* start, uint32_t* count) override
    {
        *start = 0;
        *count = ringFrames;
        return ApiSuccess;
    }

private:
    IfDeviceBackend* previous_;
};

void BM_MemcpyNgRecords(benchmark::State& state)
{
    const qn_bench::PageAlignedArray<BOARD_CAN_FD_FRAME_NG> source(ringFrames);
    qn_bench::PageAlignedArray<BOARD_CAN_FD_FRAME_NG> out(ringFrames);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), out.sizeBytes());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ringFrames));
}
BENCHMARK(BM_MemcpyNgRecords);

void BM_ReadFramesNgFullRing(benchmark::State& state)
{
    const int previousMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    FullRingDriver driver;
    QorinDeviceRecord record;
    record.m_acq_running = 1;
    can::CANBackendQorin::BoardLink link;
    link.record = [&record] { return &record; };
    link.deviceHandle = [] { return reinterpret_cast<void*>(1); };
    link.registerRead = [](uint32_t, uint32_t, uint32_t* value) {
        *value = 0;
        return 0;
    };
    link.sampleCount = [] { return std::optional<int64_t> {0}; };
    can::CANBackendQorin backend(false, link);
    backend.allocateDmaBuffer(ringFrames);
    backend.openChannel();
    backend.startChannel(0);
    // Every record the driver hands out: an extended frame of 8 bytes, channels in turn.
    SIMULATION_CAN_FRAME frame {};
    frame.extended = 1;
    frame.length = 8;
    std::vector<can::RawCanFrame> ring(ringFrames);
    for (uint32_t i = 0; i < ringFrames; ++i) {
        frame.id = 0x100 + i;
        backend.encodeSimulatedFrame(static_cast<int>(i % 4), frame, reinterpret_cast<uint8_t*>(&ring[i]), i * 1e-4);
    }
    void* records = nullptr;
    int available = 0;
    backend.readRawFrames(&records, &available);
    std::memcpy(records, ring.data(), ring.size() * sizeof(can::RawCanFrame));

    // Four more places than the ring holds: the backend keeps them for the status frames.
    qn_bench::PageAlignedArray<BOARD_CAN_FD_FRAME_NG> out(ringFrames + 4);
    int count = 0;
    for (auto _ : state) {
        backend.readFramesNg(out.data(), static_cast<int>(out.size()), &count);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    DevSetBackendMode(previousMode);
}
BENCHMARK(BM_ReadFramesNgFullRing);

} // namespace
