// Cost of a register access through the device functions in board-driver mode with tracing
// off, and by board number (the device table lookup on top), against the fake driver's ioctl entry called directly (the difference is the layer's
// own cost) and a real ioctl that the kernel refuses on an ordinary file (one system call,
// the budget of an access on hardware). Allocations per access are counted.
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/unix/driver_request_args.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/testing/fake_board_driver.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<long> allocations {0};

// The fake driver with one open board whose register exists already.
struct Board {
    Board()
    {
        uni::log::setLogLevel(uni::log::LogOff);
        driver.addNode(0);
        driver.keepLog(false);
        handle = reinterpret_cast<void*>(static_cast<intptr_t>(PciOpenDeviceNode(0)));
        driver.bar(qn_testing::FakeBoardDriver::fdOf(0), 1, 0x10) = 0x1234;
        DevSetBackendMode(DEV_BACKEND_PCI);
        deviceTable().records[0].DrvHandle = handle;
    }
    ~Board() { PciCloseDevice(reinterpret_cast<intptr_t>(handle)); }

    qn_testing::FakeBoardDriver driver;
    void* handle = nullptr;
};

void countAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_DevRegisterRead(benchmark::State& state)
{
    Board board;
    uint32_t value = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DevRegisterRead(board.handle, 1, 0x10, &value));
        benchmark::DoNotOptimize(value);
    }
    countAllocations(state, before);
}
BENCHMARK(BM_DevRegisterRead);

void BM_DevRegisterWrite(benchmark::State& state)
{
    Board board;
    uint32_t value = 0;
    const long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(DevRegisterWrite(board.handle, 1, 0x10, ++value));
    countAllocations(state, before);
}
BENCHMARK(BM_DevRegisterWrite);

void BM_BoardRegisterRead(benchmark::State& state)
{
    Board board;
    const long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoardRegisterRead(0, 1, 0x10));
    countAllocations(state, before);
}
BENCHMARK(BM_BoardRegisterRead);

void BM_BoardRegisterWrite(benchmark::State& state)
{
    Board board;
    uint32_t value = 0;
    const long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoardRegisterWrite(0, 1, 0x10, ++value));
    countAllocations(state, before);
}
BENCHMARK(BM_BoardRegisterWrite);

// The fake's entry with a record filled as the request function fills it.
void BM_FakeDriverIoctlDirect(benchmark::State& state)
{
    Board board;
    const int fd = qn_testing::FakeBoardDriver::fdOf(0);
    const long before = allocations.load();
    for (auto _ : state) {
        DriverRequestArgs args;
        std::memset(&args, 0, sizeof args);
        args.dataType = kDataRegister;
        args.payload.reg.barIndex = 1;
        args.payload.reg.offset = 0x10;
        benchmark::DoNotOptimize(board.driver.ioctl(fd, driverRequestCode(11), &args));
        benchmark::DoNotOptimize(args.payload.reg.value);
    }
    countAllocations(state, before);
}
BENCHMARK(BM_FakeDriverIoctlDirect);

void BM_KernelRefusedIoctl(benchmark::State& state)
{
    char path[] = "/tmp/qn_ioctl_benchXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    ::unlink(path);
    for (auto _ : state) {
        DriverRequestArgs args;
        std::memset(&args, 0, sizeof args);
        args.dataType = kDataRegister;
        benchmark::DoNotOptimize(::ioctl(fd, driverRequestCode(11), &args));
    }
    ::close(fd);
}
BENCHMARK(BM_KernelRefusedIoctl);

} // namespace

// Counting replacements of the global allocation functions; GCC takes the malloc/free pair
// behind them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
