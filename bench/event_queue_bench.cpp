// Event-queue round trip (send, the consumer's wait and complete, the reply) against a plain
// mutex and condition-variable hand-over between the same two threads.
#include "uni/uni_thread/event_queue.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Compares two ways of passing a number to a consumer thread and getting it back plus one. Both
// loops use ids from 0 to 65535, so this negative id can end the consumer, which answers it before
// returning so that the sender is released and can join.
constexpr int32_t kQuit = -1;

void BM_EventQueueRoundTrip(benchmark::State& state)
{
    uni::EventQueue queue;
    std::thread consumer([&queue] {
        for (;;) {
            int32_t id = 0;
            uint32_t length = 0;
            // A negative result carries no event, so nothing is read or completed.
            if (queue.wait(id, length, -1) < 0)
                continue;
            uint8_t payload[16];
            queue.readData(payload, sizeof payload);
            queue.complete(id + 1);
            if (id == kQuit)
                return;
        }
    });
    const uint8_t payload[16] = {};
    int32_t id = 0;
    for (auto _ : state) {
        // The mask wraps 65535 to 0, so the id never becomes kQuit.
        id = (id + 1) & 0xFFFF;
        benchmark::DoNotOptimize(queue.send(id, payload, sizeof payload));
    }
    queue.send(kQuit, nullptr, 0);
    consumer.join();
}

void BM_CondVarRoundTrip(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable changed;
    int32_t request = 0;
    int32_t reply = 0;
    bool requested = false;
    bool replied = false;
    std::thread consumer([&] {
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return requested; });
            // Cleared under the lock, so that one request is answered once.
            requested = false;
            reply = request + 1;
            replied = true;
            changed.notify_all();
            if (request == kQuit)
                return;
        }
    });
    const auto roundTrip = [&](int32_t id) {
        std::unique_lock lock(mutex);
        request = id;
        requested = true;
        changed.notify_all();
        // Both directions share one condition variable; the separate flags tell each side whether
        // a wake-up is meant for it.
        changed.wait(lock, [&] { return replied; });
        replied = false;
        return reply;
    };
    int32_t id = 0;
    for (auto _ : state) {
        id = (id + 1) & 0xFFFF;
        benchmark::DoNotOptimize(roundTrip(id));
    }
    roundTrip(kQuit);
    consumer.join();
}

// Wall time is used because the calling thread's CPU time would leave out the waiting and the
// consumer's work.
BENCHMARK(BM_EventQueueRoundTrip)->UseRealTime();
BENCHMARK(BM_CondVarRoundTrip)->UseRealTime();

} // namespace
