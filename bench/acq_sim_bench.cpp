// Generation passes of a simulated board of 32 analog channels of 24 bits at 500,000 samples a
// second against real time; a full node of 16 boards generating their passes on a thread pool
// against real time; and pre-generation of a whole 256 MiB ring on the thread pool beside a
// memset of the same memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "uni/api_support/thread_pool.h"

namespace {

constexpr uint32_t channels = 32;
constexpr uint32_t sampleBytes = 3;
constexpr uint32_t scanBytes = channels * sampleBytes;
constexpr uint32_t rate = 500000;
constexpr uint64_t ringBytes = 256ull << 20;

// One board of sine channels of 24 bits over a ring of blocks of scansPerBlock scans.
class AnalogBoard {
public:
    AnalogBoard(uint32_t scansPerBlock, int32_t blockCount, const char* method, uint32_t channelCount = channels,
                uint32_t sampleRate = rate)
        : acq_([this] { return nowUs_.load(); }),
          memory_(new uint8_t[uint64_t {channelCount} * sampleBytes * scansPerBlock * static_cast<uint32_t>(blockCount)])
    {
        const uint32_t scanSize = channelCount * sampleBytes;
        std::vector<acq_common::ScanEntry> entries;
        for (uint32_t channel = 0; channel < channelCount; ++channel)
            entries.emplace_back(0, channel, channel * sampleBytes * 8, 0xFFFFFF, 24);
        descriptor_.setEntries(entries);
        descriptor_.setScanSize(scanSize);
        ring_.attach(scanSize, static_cast<int32_t>(scansPerBlock), blockCount, memory_.get());
        // As the simulated board zeroes the DMA buffer it is given: a ring touched for the first
        // time inside the measured passes would charge them the kernel's page faults.
        ring_.zero();
        acq_.setBoardCount(1);
        acq_.setPolicy("SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY");
        acq_.setPolicy("SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND");
        acq_.setPolicy("SET_SAMPLE_GENERATION_METHOD", method);
        acq_.setSampleRate(0, sampleRate);
        acq_.attachBuffer(0, false, &ring_);
        acq_.setScanDescriptor(0, &descriptor_);
        for (uint32_t channel = 0; channel < channelCount; ++channel)
            acq_.setGenerator(0, 0, static_cast<int32_t>(channel), "DefaultAnalogSampleGenerator");
    }

    acq_sim::AcqSystemSim& acq() { return acq_; }
    uint8_t* memory() { return memory_.get(); }
    void advanceUs(uint64_t us) { nowUs_ += us; }

    // One pass: the samples due after us microseconds, generated and freed again.
    uint32_t pass(uint64_t us)
    {
        advanceUs(us);
        uint32_t written = 0;
        acq_.generateAndCount(0, written);
        acq_.freeSamples(0, written);
        return written;
    }

private:
    std::atomic<uint64_t> nowUs_ = 1'000'000;
    acq_common::ScanDescriptor descriptor_;
    acq_sim::MeasurementBuffer ring_;
    acq_sim::AcqSystemSim acq_;
    std::unique_ptr<uint8_t[]> memory_;
};

double cpuSeconds(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Each pass finds 10 ms of samples due (5 blocks of 1000 scans) and frees them again. The
// counters are seconds of signal generated per second: above 1 keeps up with real time.
// realtime_ratio counts the wall clock; realtime_ratio_cpu the CPU time of this thread, the
// one core's own figure on a machine that other work shares.
void BM_GenerationPassesAgainstRealTime(benchmark::State& state)
{
    AnalogBoard board(1000, 64, "SAMPLE_GEN_DURING_ACQ");
    board.acq().prepareGeneration(0);
    board.acq().start(0);
    uint64_t samples = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
        samples += board.pass(10000);
    const double cpuSeconds = threadCpuSeconds() - cpuStart;
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
    state.counters["realtime_ratio_cpu"] = static_cast<double>(samples) / rate / cpuSeconds;
    state.counters["channel_samples_per_s"] =
        benchmark::Counter(static_cast<double>(samples) * channels, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(samples * scanBytes));
}
BENCHMARK(BM_GenerationPassesAgainstRealTime)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int nodeBoards = 16;

// A full node: 16 boards of channels x 24 bits at rate (arguments), each pass of 10 ms of
// every board posted to a pool of one thread per core this process may use (at most one per
// board), so that a board's pass runs through on one worker, never sharing its core with
// another worker's. realtime_ratio is seconds of the whole node's signal generated per second
// of wall clock; realtime_ratio_cpu the same per CPU second of the process divided among the
// workers: what they reach with their cores to themselves, on a machine that other work
// shares. cpus_busy is the CPU time of the process per second, cpus_generating the part of it
// spent in the passes themselves.
void BM_FullNodeOnPoolAgainstRealTime(benchmark::State& state)
{
    const auto channelCount = static_cast<uint32_t>(state.range(0));
    const auto sampleRate = static_cast<uint32_t>(state.range(1));
    // Ten passes fit in the ring at every rate.
    const uint32_t scansPerBlock = std::max<uint32_t>(sampleRate / 500, 1);
    std::vector<std::unique_ptr<AnalogBoard>> boards;
    for (int b = 0; b < nodeBoards; ++b) {
        boards.push_back(
            std::make_unique<AnalogBoard>(scansPerBlock, 64, "SAMPLE_GEN_DURING_ACQ", channelCount, sampleRate));
        boards.back()->acq().prepareGeneration(0);
        boards.back()->acq().start(0);
    }
    const uint64_t workers = std::min<uint64_t>(uni::thread::usableCoreCount(), nodeBoards);
    uni::thread::ThreadPool pool(workers, "bench_node");
    std::atomic<uint64_t> samples = 0;
    std::atomic<int64_t> passNanoseconds = 0;
    const double cpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        for (auto& board : boards) {
            pool.post([&board, &samples, &passNanoseconds] {
                const double start = threadCpuSeconds();
                samples += board->pass(10000);
                passNanoseconds += static_cast<int64_t>((threadCpuSeconds() - start) * 1e9);
            });
        }
        pool.waitIdle();
    }
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    const double signalSeconds = static_cast<double>(samples.load()) / sampleRate / nodeBoards;
    state.counters["realtime_ratio"] = benchmark::Counter(signalSeconds, benchmark::Counter::kIsRate);
    state.counters["realtime_ratio_cpu"] = signalSeconds * static_cast<double>(workers) / cpu;
    // CPUs the process kept busy, and those of them inside the boards' passes.
    state.counters["cpus_busy"] = benchmark::Counter(cpu, benchmark::Counter::kIsRate);
    state.counters["cpus_generating"] =
        benchmark::Counter(static_cast<double>(passNanoseconds.load()) * 1e-9, benchmark::Counter::kIsRate);
    state.counters["channel_samples_per_s"] = benchmark::Counter(
        static_cast<double>(samples.load()) * channelCount, benchmark::Counter::kIsRate);
    state.counters["workers"] = static_cast<double>(workers);
}
// The catalogue's analog family (16 channels, at most 20 kS/s), and boards of the single-board
// figure above.
BENCHMARK(BM_FullNodeOnPoolAgainstRealTime)
    ->Args({16, 20000})
    ->Args({32, 500000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr uint32_t ringScansPerBlock = 1024;
// As many whole blocks as fit in 256 MiB.
constexpr auto ringBlocks = static_cast<int32_t>(ringBytes / (uint64_t {scanBytes} * ringScansPerBlock));
constexpr uint64_t ringBytesUsed = uint64_t {scanBytes} * ringScansPerBlock * ringBlocks;

void BM_PregenerateRing256MiB(benchmark::State& state)
{
    AnalogBoard board(ringScansPerBlock, ringBlocks, "SAMPLE_GEN_PREINIT");
    for (auto _ : state)
        board.acq().prepareGeneration(0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ringBytesUsed));
}
BENCHMARK(BM_PregenerateRing256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemsetRing256MiB(benchmark::State& state)
{
    AnalogBoard board(ringScansPerBlock, ringBlocks, "SAMPLE_GEN_DURING_ACQ");
    for (auto _ : state) {
        std::memset(board.memory(), 0x5A, ringBytesUsed);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ringBytesUsed));
}
BENCHMARK(BM_MemsetRing256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
