// Register writes through the device functions to a simulated board, on a plain register and
// on one with an observer, beside a plain store loop into a vector; resident memory of the simulated boards after
// set-up, with and without analog-output boards.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/scoped_device_table.h"

namespace {

constexpr uint32_t bar1Registers = 0xB000 / 4;

// A simulated system over fake boards, alive for one benchmark.
class SimulatedSystem {
public:
    SimulatedSystem(int count, QorinBoardType type)
    {
        for (int board = 0; board < count; ++board)
            boards_[board].type = type;
        system_ = sim::QorinSystemSim::CreateInstance();
    }
    ~SimulatedSystem() { sim::QorinSystemSim::DestroyInstance(); }

    sim::QorinSystemSim& system() { return *system_; }

private:
    qn_testing::FakeBoardAccess boards_;
    sim::QorinSystemSim* system_ = nullptr;
};

struct ProcessMemory {
    uint64_t mapped = 0;
    uint64_t resident = 0;
};

ProcessMemory processMemory()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return {};
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return {};
    const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    return {uint64_t {size} * page, uint64_t {resident} * page};
}

// Bytes the allocator hands out, heap and mapped chunks together.
uint64_t allocatedBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_VectorStore(benchmark::State& state)
{
    std::vector<uint32_t> registers(bar1Registers);
    uint32_t value = 0;
    for (auto _ : state) {
        registers[value % bar1Registers] = value;
        benchmark::DoNotOptimize(registers.data());
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorStore);

// Writes through DevRegisterWrite in backend mode 0 to one open simulated board; range(0) 1
// gives the register an observer.
void BM_DevRegisterWrite(benchmark::State& state)
{
    SimulatedSystem simulated(1, TAT_CAN);
    sim::QorinSystemSim& system = simulated.system();
    system.setupBoards(1);
    system.deviceOpen(0);
    qn_testing::ScopedDeviceTable table;
    deviceTable().count = 1;
    void* const handle = reinterpret_cast<void*>(uintptr_t {1});
    table.record(0).DrvHandle = handle;
    const int previousMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);

    uint64_t seen = 0;
    if (state.range(0) != 0) {
        system.getBoardSim(0).bars().addObserver(
            1, 0x100, &seen, [&seen](sim::QorinBarSim&, uint32_t, uint32_t, uint32_t v) { seen += v; });
    }
    uint32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DevRegisterWrite(handle, 1, 0x100, value));
        ++value;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
    DevSetBackendMode(previousMode);
}
BENCHMARK(BM_DevRegisterWrite)->ArgName("observed")->Arg(0)->Arg(1);

// Memory that setupBoards adds, in MiB: resident pages (freed heap that the allocator reuses
// does not show, so the analog-output case runs first), address space mapped and bytes
// allocated; range(1) 1 makes every board analog-output.
void BM_SetupBoardsResident(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    SimulatedSystem simulated(count, state.range(1) != 0 ? TAT_47XX_AO : TAT_CAN);
    constexpr double mib = 1024.0 * 1024.0;
    double residentMiB = 0;
    double mappedMiB = 0;
    double allocatedMiB = 0;
    for (auto _ : state) {
        simulated.system().setupBoards(0);
        const ProcessMemory before = processMemory();
        const uint64_t allocatedBefore = allocatedBytes();
        simulated.system().setupBoards(count);
        const ProcessMemory after = processMemory();
        residentMiB = static_cast<double>(after.resident - before.resident) / mib;
        mappedMiB = static_cast<double>(after.mapped - before.mapped) / mib;
        allocatedMiB = static_cast<double>(allocatedBytes() - allocatedBefore) / mib;
    }
    state.counters["resident_MiB"] = residentMiB;
    state.counters["mapped_MiB"] = mappedMiB;
    state.counters["allocated_MiB"] = allocatedMiB;
}
BENCHMARK(BM_SetupBoardsResident)
    ->Args({16, 1})
    ->Args({16, 0})
    ->Args({128, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
