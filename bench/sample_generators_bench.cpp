// Samples per second of each built-in sample generator writing blocks into a measurement
// ring, beside a plain loop storing the same number of 32-bit words into memory.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "qorin_api/sim/acq_sim/generators/generator_registry.h"

namespace {

constexpr int32_t scansPerBlock = 4096;
// The ring holds 16 bytes * 4096 scans * 16 blocks = 1 MiB.
constexpr int32_t blocks = 16;
// Four 32-bit channels per scan; each generator fills one of them.
constexpr int32_t scanBytes = 16;

// Rate and times stay fixed, so generators see no real time pass; only counter moves, and the
// benchmark loop moves it.
struct SteadyClock : acq_sim::IfDataGeneratorTimeBase {
    uint32_t sampleRate() const override { return 100000; }
    uint64_t startTimeUs() const override { return 0; }
    uint64_t currentTimeUs() const override { return 1000; }
    uint32_t sampleCounter() const override { return counter; }
    uint32_t counter = 0;
};

void generatorSamples(benchmark::State& state, const char* name, uint32_t dataSize)
{
    const acq_sim::GeneratorRegistry registry;
    SteadyClock clock;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. A dataSize of 16 gives
    // 0xFFFF, 24 gives 0xFFFFFF.
    const uint64_t mask = dataSize >= 64 ? ~uint64_t {0} : (uint64_t {1} << dataSize) - 1;
    const auto generator = registry.create(name, {acq_common::ScanEntry(0, 1, 32, mask, dataSize)}, clock);
    std::vector<uint8_t> memory(static_cast<size_t>(scanBytes) * scansPerBlock * blocks);
    // The ring works on the vector's storage, so memory is declared first and outlives it.
    acq_sim::MeasurementBuffer ring(scanBytes, scansPerBlock, blocks, memory.data());
    for (auto _ : state) {
        generator->generate(ring, scansPerBlock);
        ring.advanceWrite(scansPerBlock);
        // Stepping the counter by the block just written keeps it level with the ring's write
        // position. As an unsigned 32-bit value it wraps to 0 after 1,048,576 blocks.
        clock.counter += scansPerBlock;
        benchmark::ClobberMemory();
    }
    // One item is one sample of the single channel, not a whole scan of four, so the rates compare
    // directly with the baseline's.
    state.SetItemsProcessed(state.iterations() * scansPerBlock);
}

// The baseline: one 32-bit word per scan at the same place, no generator.
void plainStoreLoop(benchmark::State& state)
{
    std::vector<uint8_t> memory(static_cast<size_t>(scanBytes) * scansPerBlock * blocks);
    size_t block = 0;
    uint32_t value = 0;
    for (auto _ : state) {
        // Skips the first 32-bit word of the scan: block 1 starts at 65536 + 4 = 65540, and each
        // later store lies 16 bytes further on.
        uint8_t* scan = memory.data() + block * scanBytes * scansPerBlock + 4;
        for (int32_t k = 0; k < scansPerBlock; ++k, scan += scanBytes)
            *reinterpret_cast<uint32_t*>(scan) = value++;
        // Block 15 is followed by block 0, so the baseline walks the same 1 MiB as the ring.
        block = (block + 1) % blocks;
        // Makes the compiler treat the stores as observed; otherwise it could drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scansPerBlock);
}

} // namespace

BENCHMARK(plainStoreLoop);
// The arguments after the case label go to generatorSamples as the registry name and the dataSize
// from which the mask is built.
BENCHMARK_CAPTURE(generatorSamples, sine16, "DefaultAnalogSampleGenerator", 16);
BENCHMARK_CAPTURE(generatorSamples, sine24, "DefaultAnalogSampleGenerator", 24);
BENCHMARK_CAPTURE(generatorSamples, dual16b, "Dual16bAnalogSampleGenerator", 32);
BENCHMARK_CAPTURE(generatorSamples, modulated, "ModulatedAnalogSampleGenerator", 16);
BENCHMARK_CAPTURE(generatorSamples, impulseTrain, "ImpulseTrainAnalogSampleGenerator", 16);
BENCHMARK_CAPTURE(generatorSamples, sawtooth, "SawtoothAnalogSampleGenerator", 16);
BENCHMARK_CAPTURE(generatorSamples, triangle, "TriangularAnalogSampleGenerator", 16);
BENCHMARK_CAPTURE(generatorSamples, constant, "ConstantSignalAnalogSampleGenerator", 16);
// With 32 bits the mask is 0xFFFFFFFF, the whole word of the channel.
BENCHMARK_CAPTURE(generatorSamples, counter, "DefaultCounterSampleGenerator", 32);
BENCHMARK_CAPTURE(generatorSamples, subCounter, "DefaultSubCounterSampleGenerator", 32);
BENCHMARK_CAPTURE(generatorSamples, digital16, "DefaultDigitalSampleGenerator", 16);
BENCHMARK_CAPTURE(generatorSamples, bufferPos, "BufferPosSampleGenerator", 32);
