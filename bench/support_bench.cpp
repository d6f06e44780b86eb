// Checksums and Base64 of the library's support layer against a plain copy of the same block.
#include "page_aligned_array.h"
#include "uni/api_support/base64.h"
#include "uni/api_support/crc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlock = 64 * 1024;

template <class Bytes>
Bytes filled(Bytes data)
{
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 131 + 7);
    return data;
}

std::vector<uint8_t> block()
{
    return filled(std::vector<uint8_t>(kBlock));
}

void finish(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBlock));
}

void BM_BaselineMemcpy(benchmark::State& state)
{
    const auto data = filled(qn_bench::PageAlignedArray<uint8_t>(kBlock));
    qn_bench::PageAlignedArray<uint8_t> copy(kBlock);
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), kBlock);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_BaselineMemcpy);

void BM_Crc16(benchmark::State& state)
{
    const auto data = block();
    for (auto _ : state)
        benchmark::DoNotOptimize(uni::crc16(data.data(), data.size()));
    finish(state);
}
BENCHMARK(BM_Crc16);

void BM_Crc32(benchmark::State& state)
{
    const auto data = block();
    for (auto _ : state)
        benchmark::DoNotOptimize(uni::crc32(data.data(), data.size()));
    finish(state);
}
BENCHMARK(BM_Crc32);

void BM_Base64Encode(benchmark::State& state)
{
    const auto data = block();
    for (auto _ : state)
        benchmark::DoNotOptimize(uni::base64Encode(data));
    finish(state);
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state)
{
    const std::string text = uni::base64Encode(block());
    for (auto _ : state)
        benchmark::DoNotOptimize(uni::base64Decode(text));
    finish(state);
}
BENCHMARK(BM_Base64Decode);

} // namespace
