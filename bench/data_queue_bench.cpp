// Data-queue throughput with 32 KiB blocks to a consumer that discards them, against a plain
// memcpy of the same bytes; and bursts that a held consumer lets pile up before it takes them,
// with the resident memory the queue leaves once each has drained.
#include "page_aligned_array.h"
#include "resident_bytes.h"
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

// Takes nothing while it is held: the queue's thread waits in its write.
class GatedConsumer : public DiscardingConsumer {
public:
    int32_t write(const uint8_t* data, uint32_t length) override
    {
        open.wait(false, std::memory_order_acquire);
        return DiscardingConsumer::write(data, length);
    }
    void let(bool go)
    {
        open.store(go, std::memory_order_release);
        open.notify_all();
    }

    std::atomic<bool> open{true};
};

// Each burst of range(0) bytes is pushed while the consumer is held, then taken whole, the next
// burst at once; the memory the queue keeps counts as resident growth once the stream has
// paused after the last burst.
void BM_DataQueueBursts(benchmark::State& state)
{
    const auto burst = static_cast<uint64_t>(state.range(0));
    const int64_t before = qn_bench::residentBytes();
    uni::DataQueue queue;
    GatedConsumer consumer;
    queue.startQueue(&consumer);
    const std::vector<uint8_t> block(kBlock, 0x5A);
    uint64_t pushed = 0;
    for (auto _ : state) {
        consumer.let(false);
        for (uint64_t n = 0; n < burst; n += kBlock)
            queue.push(block);
        pushed += burst;
        consumer.let(true);
        while (consumer.taken.load(std::memory_order_acquire) < pushed)
            std::this_thread::yield();
    }
    // A pause of the stream: the queue's thread gives back what it holds beyond its reserve
    // once a wait step of 100 ms has passed without bytes.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    state.counters["resident_after_MB"] = static_cast<double>(qn_bench::residentBytes() - before) / 1e6;
    queue.stopQueue();
    state.SetBytesProcessed(static_cast<int64_t>(pushed));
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
BENCHMARK(BM_DataQueueBursts)->Arg(16 << 20)->Arg(64 << 20)->UseRealTime();
BENCHMARK(BM_Memcpy)->UseRealTime();

} // namespace
