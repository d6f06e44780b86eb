// Data-queue throughput with 32 KiB blocks to a consumer that discards them, against a plain
// memcpy of the same bytes.
#include "page_aligned_array.h"
#include "uni/uni_osal/data_queue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBlock = 32 * 1024;
constexpr int kBlocksPerBatch = 64;

class DiscardingConsumer : public uni::IfDataQueueConsumer {
public:
    bool isReady() override { return true; }
    int32_t write(const uint8_t*, uint32_t length) override
    {
        taken.fetch_add(length, std::memory_order_release);
        return static_cast<int32_t>(length);
    }
    bool isWritable() override { return true; }
    bool writeTimedOut() override { return false; }

    std::atomic<uint64_t> taken{0};
};

// Each batch is pushed and then waited for until the consumer has taken all of it.
void BM_DataQueue(benchmark::State& state)
{
    uni::DataQueue queue;
    DiscardingConsumer consumer;
    queue.startQueue(&consumer);
    const std::vector<uint8_t> block(kBlock, 0x5A);
    uint64_t pushed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBlocksPerBatch; ++i)
            queue.push(block);
        pushed += kBlock * kBlocksPerBatch;
        while (consumer.taken.load(std::memory_order_acquire) < pushed)
            std::this_thread::yield();
    }
    queue.stopQueue();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBlock * kBlocksPerBatch));
}

void BM_Memcpy(benchmark::State& state)
{
    const qn_bench::PageAlignedArray<uint8_t> block(kBlock, 0x5A);
    qn_bench::PageAlignedArray<uint8_t> target(kBlock * kBlocksPerBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBlocksPerBatch; ++i)
            std::memcpy(target.data() + i * kBlock, block.data(), kBlock);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBlock * kBlocksPerBatch));
}

BENCHMARK(BM_DataQueue)->UseRealTime();
BENCHMARK(BM_Memcpy)->UseRealTime();

} // namespace
