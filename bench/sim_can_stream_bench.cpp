// CAN data replay of a simulated board read through the asynchronous read device function,
// four channels started, beside a memcpy of the same frame records. A board needs about
// 32,000 frames per second; items/s is frames (records) per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "page_aligned_array.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

namespace {

constexpr int channels = 4;
constexpr uint32_t ringRecords = 4096;
constexpr int listFrames = 1000;
constexpr double frameSpacing = 0.001; // seconds
// Clock step of one read: ten list frames, forty records.
constexpr uint64_t stepMicroseconds = 10'000;
// 4 * 10,000 / 1000 = 40. The 1000 is frameSpacing in microseconds, so a change to frameSpacing
// has to be made here too.
constexpr uint64_t recordsPerRead = channels * stepMicroseconds / 1000;

void BM_MemcpyRecords(benchmark::State& state)
{
    const uint32_t recordBytes = qn_testing::FakeCANDataSimulationBackend::recordBytes;
    // The source holds the records of one read only, and each pass copies them to the start of the
    // ring, so the copy never wraps.
    const qn_bench::PageAlignedArray<uint8_t> source(recordsPerRead * recordBytes, 0x5A);
    qn_bench::PageAlignedArray<uint8_t> ring(ringRecords * recordBytes);
    for (auto _ : state) {
        std::memcpy(ring.data(), source.data(), source.sizeBytes());
        benchmark::DoNotOptimize(ring.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * recordsPerRead));
}
BENCHMARK(BM_MemcpyRecords);

void BM_AsyncReadCanReplay(benchmark::State& state)
{
    qn_testing::FakeBoardAccess boards;
    qn_testing::FakeCANBackend can;
    qn_testing::FakeCANDataSimulationBackend canData;
    for (int channel = 0; channel < channels; ++channel) {
        can.started.insert(channel);
        can.used.insert(channel);
    }
    boards[0].type = TAT_CAN;
    boards[0].canBackend = &can;
    boards[0].canDataBackend = &canData;
    boards[0].channelCounts = {{4, channels}};
    SimulationInfo& info = boards[0].simulationInfo;
    info.CANDataLoaded = true;
    for (int n = 0; n < listFrames; ++n) {
        SIMULATION_CAN_FRAME frame;
        // With 1000 frames the identifiers run from 0x100 to 0x4E7; the modulus would keep a
        // longer list below 0x700, within the 11 bits of a standard identifier.
        frame.id = static_cast<uint32_t>(0x100 + n % 0x600);
        // Counting from n + 1 puts the first frame at 0.001 s and the last at 1.0 s, the span of a
        // hundred clock steps.
        frame.timestamp = (n + 1) * frameSpacing;
        frame.length = 8;
        info.CANFrames.push_back(frame);
    }

    uint64_t nowUs = 1'000'000;
    sim::QorinSystemSim* system = sim::QorinSystemSim::CreateInstance();
    // The clock reads nowUs by reference, so simulated time moves only when the loop below adds to
    // it. The variable has to outlive the simulator's use of it; DestroyInstance runs before it
    // goes out of scope.
    dynamic_cast<acq_sim::AcqSystemSim&>(system->getAcqSystem()).setClock([&nowUs] { return nowUs; });
    system->setupBoards(1);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    system->deviceOpen(0);

    qn_testing::ScopedDeviceTable table;
    // The handle is just the number 1, stored in record 0 and passed to the device calls; it
    // points to no object.
    void* handle = reinterpret_cast<void*>(uintptr_t {1});
    deviceTable().count = 1;
    table.record(0).DrvHandle = handle;
    table.record(0).m_channel_counts.can = channels;
    // The mode is kept so that benchmarks run later in the same process find it as it was.
    const int previousMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);

    std::vector<uint8_t> ring(ringRecords * canData.getRawFrameSize());
    // The record size is given in four-byte units, hence the division.
    DmaMemoryDescription memory {ring.data(), canData.getRawFrameSize() / 4, ringRecords};
    devInitDma(handle, 0, &memory);
    system->getAcqSystem().start(0);
    boards[0].acqRunning = true;

    uint64_t frames = 0;
    for (auto _ : state) {
        // Time moves on before the read, so that ten more frames per channel are due when it is
        // made.
        nowUs += stepMicroseconds;
        uint32_t first = 0;
        uint32_t count = 0;
        _async_read(handle, 0, &first, &count, 0);
        // Adding up what the reads report, not what was due, keeps items/s honest if a read
        // returns less.
        frames += count;
        benchmark::DoNotOptimize(ring.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    // Half of the due records is the least accepted: 1000 reads make 40,000 due, and fewer than
    // 20,000 is reported as an error. There is no return here, so the clean-up below still runs.
    if (frames < state.iterations() * recordsPerRead / 2)
        state.SkipWithError("the replay gave fewer frames than were due");

    DevSetBackendMode(previousMode);
    sim::QorinSystemSim::DestroyInstance();
}
BENCHMARK(BM_AsyncReadCanReplay);

} // namespace
