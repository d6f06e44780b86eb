// Generation passes of a simulated board of 32 analog channels of 24 bits at 500,000 samples a
// second against real time, and pre-generation of a whole 256 MiB ring on the thread pool
// beside a memset of the same memory.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"

namespace {

constexpr uint32_t channels = 32;
constexpr uint32_t sampleBytes = 3;
constexpr uint32_t scanBytes = channels * sampleBytes;
constexpr uint32_t rate = 500000;
constexpr uint64_t ringBytes = 256ull << 20;

// One board of 32 sine channels of 24 bits over a ring of blocks of scansPerBlock scans.
class AnalogBoard {
public:
    AnalogBoard(uint32_t scansPerBlock, int32_t blockCount, const char* method)
        : acq_([this] { return nowUs_.load(); }),
          memory_(new uint8_t[uint64_t {scanBytes} * scansPerBlock * static_cast<uint32_t>(blockCount)])
    {
        std::vector<acq_common::ScanEntry> entries;
        for (uint32_t channel = 0; channel < channels; ++channel)
            entries.emplace_back(0, channel, channel * sampleBytes * 8, 0xFFFFFF, 24);
        descriptor_.setEntries(entries);
        descriptor_.setScanSize(scanBytes);
        ring_.attach(scanBytes, static_cast<int32_t>(scansPerBlock), blockCount, memory_.get());
        acq_.setBoardCount(1);
        acq_.setPolicy("SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY");
        acq_.setPolicy("SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND");
        acq_.setPolicy("SET_SAMPLE_GENERATION_METHOD", method);
        acq_.setSampleRate(0, rate);
        acq_.attachBuffer(0, false, &ring_);
        acq_.setScanDescriptor(0, &descriptor_);
        for (uint32_t channel = 0; channel < channels; ++channel)
            acq_.setGenerator(0, 0, static_cast<int32_t>(channel), "DefaultAnalogSampleGenerator");
    }

    acq_sim::AcqSystemSim& acq() { return acq_; }
    uint8_t* memory() { return memory_.get(); }
    void advanceUs(uint64_t us) { nowUs_ += us; }

private:
    std::atomic<uint64_t> nowUs_ = 1'000'000;
    acq_common::ScanDescriptor descriptor_;
    acq_sim::MeasurementBuffer ring_;
    acq_sim::AcqSystemSim acq_;
    std::unique_ptr<uint8_t[]> memory_;
};

// Each pass finds 10 ms of samples due (5 blocks of 1000 scans) and frees them again. The
// counter is seconds of signal generated per second: above 1 keeps up with real time.
void BM_GenerationPassesAgainstRealTime(benchmark::State& state)
{
    AnalogBoard board(1000, 64, "SAMPLE_GEN_DURING_ACQ");
    board.acq().prepareGeneration(0);
    board.acq().start(0);
    uint64_t samples = 0;
    for (auto _ : state) {
        board.advanceUs(10000);
        uint32_t written = 0;
        board.acq().generateAndCount(0, written);
        board.acq().freeSamples(0, written);
        samples += written;
    }
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
    state.counters["channel_samples_per_s"] =
        benchmark::Counter(static_cast<double>(samples) * channels, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(samples * scanBytes));
}
BENCHMARK(BM_GenerationPassesAgainstRealTime)->Unit(benchmark::kMillisecond)->UseRealTime();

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
