// The buffer road of the integer exports: an available-samples + free loop on a board whose
// driver produces 1 MS/s by the steady clock, beside a plain atomic read + fetch-sub loop; and
// KaLoGetParam_i32(CMD_BUFFER_AVAIL_NO_SAMPLE) alone and while another thread holds the API
// mutex (the code is unlocked, so both figures should match).
#include "qorin_api/api/frame/api_mutex.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/acq_board_fixture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

constexpr int kAvailNoSample = 37;
constexpr int kFreeNoSample = 39;

// Produces one sample per microsecond since it was installed; frees consume them.
class PacedDriver final : public IfDeviceBackend {
public:
    PacedDriver() : previous_(setDeviceBackend(DevGetBackendMode(), this)) {}
    ~PacedDriver() override { setDeviceBackend(DevGetBackendMode(), previous_); }

    uint32_t getAvailSampleCount(void*, int, uint32_t* count) override
    {
        const auto produced = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
        *count = static_cast<uint32_t>(static_cast<uint64_t>(produced) - consumed_.load(std::memory_order_relaxed));
        return ApiSuccess;
    }
    uint32_t setFreeSampleCount(void*, int, uint32_t count) override
    {
        consumed_.fetch_add(count, std::memory_order_relaxed);
        return ApiSuccess;
    }

private:
    using Clock = std::chrono::steady_clock;
    IfDeviceBackend* previous_;
    Clock::time_point start_ = Clock::now();
    std::atomic<uint64_t> consumed_ {0};
};

void BM_AvailableAndFreeAt1MSps(benchmark::State& state)
{
    qn_testing::AcqBoardFixture board;
    board.record().m_sample_rates[0].rate = 1.0e6F;
    PacedDriver driver;
    int64_t calls = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        int available = 0;
        benchmark::DoNotOptimize(KaLoGetParam_i32(0, kAvailNoSample, &available));
        ++calls;
        if (available > 0) {
            benchmark::DoNotOptimize(KaLoSetParam_i32(0, kFreeNoSample, available));
            ++calls;
            samples += available;
        }
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["samples/s"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AvailableAndFreeAt1MSps)->UseRealTime();

// Baseline: what the loop costs without the library, a counter read and a release.
void BM_AtomicReadAndFetchSub(benchmark::State& state)
{
    std::atomic<int64_t> available {1 << 30};
    int64_t calls = 0;
    for (auto _ : state) {
        const int64_t n = available.load(std::memory_order_acquire);
        benchmark::DoNotOptimize(n);
        available.fetch_sub(1, std::memory_order_acq_rel);
        calls += 2;
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AtomicReadAndFetchSub);

void runAvailableQueries(benchmark::State& state)
{
    int available = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(KaLoGetParam_i32(0, kAvailNoSample, &available));
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GetAvailableAlone(benchmark::State& state)
{
    qn_testing::AcqBoardFixture board;
    PacedDriver driver;
    runAvailableQueries(state);
}
BENCHMARK(BM_GetAvailableAlone)->UseRealTime();

void BM_GetAvailableWhileTheApiMutexIsHeld(benchmark::State& state)
{
    qn_testing::AcqBoardFixture board;
    PacedDriver driver;
    std::promise<void> locked;
    std::promise<void> done;
    std::thread holder([&] {
        qorin::apiMutex().lock();
        locked.set_value();
        done.get_future().wait();
        qorin::apiMutex().unlock();
    });
    locked.get_future().wait();
    runAvailableQueries(state);
    done.set_value();
    holder.join();
}
BENCHMARK(BM_GetAvailableWhileTheApiMutexIsHeld)->UseRealTime();

} // namespace

