#include "uni/log/log_flushing_queue.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <thread>
#include <vector>

namespace log_flushing_queue_test {

// The queue as the asynchronous front end drives it.
class DrivenQueue : public uni::log_internal::FlushingFifoQueue {
public:
    using FlushingFifoQueue::dequeue_ready;
    using FlushingFifoQueue::enqueue;
    using FlushingFifoQueue::interrupt_dequeue;
    using FlushingFifoQueue::try_dequeue;
};

// Records from several threads, one feeding thread, interruptions and flushes from others (the
// records are empty: Boost.Log's own hand-over of a record's values is not what is shown here).
TEST(FlushingFifoQueue, HandsEveryRecordOverOnceWhileOthersInterruptAndFlush)
{
    qn_testing::TempDir dir;
    auto backend = boost::make_shared<uni::log_internal::LogFileBackend>((dir / "q.log").string(), 1 << 20, false);
    ASSERT_FALSE(backend->open());
    backend->setDeferredFlush(uni::log::UniLogSeverityLevel::WARNING, std::chrono::milliseconds(1));
    DrivenQueue queue;
    queue.keepFlushed(backend);

    constexpr int kProducers = 4, kRecords = 500;
    std::atomic<bool> produced {false};
    int taken = 0;
    std::thread feeding([&] {
        boost::log::record_view record;
        for (;;) {
            if (queue.dequeue_ready(record))
                ++taken;
            else if (produced)
                break;
        }
        while (queue.try_dequeue(record))
            ++taken;
    });
    std::atomic<bool> stop {false};
    std::thread other([&] {
        while (!stop) {
            queue.interrupt_dequeue();
            backend->flush();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < kRecords; ++i)
                queue.enqueue(boost::log::record_view());
        });
    for (auto& producer : producers)
        producer.join();
    stop = true;
    other.join();
    produced = true;
    queue.interrupt_dequeue();
    feeding.join();
    EXPECT_EQ(taken, kProducers * kRecords);
}

} // namespace log_flushing_queue_test
