#pragma once

#include "uni/uni_osal/byte_segment_chain.h"
#include "uni/uni_osal/data_queue_consumer.h"
#include "uni/uni_osal/data_queue_states.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace uni {

// Moves byte blocks from one producer thread to a consumer on a thread of its own
// ("Data_Queue"), so that a slow consumer never blocks the producer. The producer appends each
// block to the queue's segments and publishes it once it is whole; the queue thread takes what
// has been published as a unit and hands it to the consumer straight from the segments, while
// the producer goes on appending behind it.
//
// Two marks split what is queued as a fill and a send side would: the first push after the
// queue thread took a unit hands its bytes over (the send side), later pushes wait behind them
// (the fill side, fillSize) until that unit has gone. A take then gets the handed-over bytes,
// or, when there are none, everything published.
//
// Memory follows what is queued: once the queue thread has handed over every published byte
// and no more came for a wait step (100 ms), it gives back the storage beyond a small reserve;
// a stop gives back all but one segment.
//
// push, flush, reset, fillSize, isBlocking, isRunning, startQueue and stopQueue belong to the
// one producer thread; the queue does not serialise several producers. heldBytes may be asked
// by any thread.
class DataQueue : private Thread {
public:
    // Segments a drained queue keeps for the next pushes: what a stream that keeps pace with its
    // consumer goes round in.
    static constexpr size_t kDrainedReserveSegments = 4;

    DataQueue();
    ~DataQueue() override;

    // 0, -4 without a consumer, -2 when it is not ready. Bytes of an earlier run are dropped.
    int32_t startQueue(IfDataQueueConsumer* consumer);
    // Ends the queue thread and drops the bytes not yet handed over.
    void stopQueue();
    // The block's length, -2 when the queue does not run, -5 when the block does not fit
    // (the fill side holds at most 4 GiB).
    int32_t push(const std::vector<uint8_t>& block);
    // One block gathered from several ranges, appended without gaps in the given order.
    struct ByteRange {
        const uint8_t* data;
        uint32_t length;
    };
    int32_t pushRanges(std::initializer_list<ByteRange> ranges);
    // Waits (polling every 100 ms) until the send side is empty, then pushes an empty block.
    int32_t flush();
    // Drops what is queued; a unit the queue thread has already taken still goes out.
    void reset();

    bool isRunning() const;
    bool isBlocking();
    // Bytes waiting behind the handed-over ones.
    uint32_t fillSize();
    void setBlockingTimeout(uint32_t milliseconds);
    uint32_t blockingTimeout();

    // Producer side: whether nothing waits behind the handed-over bytes, whether the queue
    // thread has taken every handed-over byte, and whether it has handed every pushed byte
    // to the consumer.
    bool isFillBufferEmpty();
    bool isSendBufferEmpty();
    bool isDrained();
    // The memory the queue's storage holds, whether or not bytes are queued in it.
    size_t heldBytes() const { return chain_.heldBytes(); }

    // For the states and derived queues, on the queue thread.
    IfDataQueueConsumer* consumer() const { return consumer_; }
    IfDataQueueState* currentState() const { return currentState_.load(); }
    // Whether a take would find bytes.
    bool hasBytesToTake();
    // Nothing is left to take: gives back the storage beyond the reserve.
    void releaseDrained();
    // Takes the next unit; false when nothing is queued.
    bool takeUnit();
    // The unit's next contiguous bytes, none once all of it is written.
    ByteSegmentChain::Run unitBytes();
    void unitWritten(uint32_t count);
    bool isUnitWritten() const { return chain_.readPosition() >= unitEnd_; }
    // Ends the unit at position (between what is written and its end); the rest is dropped.
    void endUnitAt(uint64_t position);
    uint64_t unitStart() const { return unitStart_; }
    uint64_t unitEnd() const { return unitEnd_; }
    uint64_t unitPosition() const { return chain_.readPosition(); }
    // Copies count bytes of the unit at position into out; false outside it.
    bool peekUnit(uint64_t position, void* out, uint32_t count) const;
    // The state has handed the whole unit (with whatever it adds) to the consumer.
    void finishUnit();
    // Whether reset ran since the unit was taken.
    bool resetSinceTake() const { return resetCount_.load() != unitResetCount_; }
    void changeState(IfDataQueueState* state);

    // Each logs its own name at ERROR before it answers.
    DQNopState* nopState();
    DQTransferringState* transferringState();
    DQBlockingState* blockingState();
    DQBockingTimeoutReachedState* blockingTimeoutReachedState();
    DQWaitingState* waitingState();

protected:
    // Only while the queue does not run.
    void replaceTransferringState(std::unique_ptr<DQTransferringState> state);

private:
    void run() override;
    // A waiting queue wakes at once: a stop does not wait out its wait step.
    void onStopRequest() override { currentState()->notify(*this); }
    // Only while the queue thread does not run.
    void resetBuffers(bool resetStates);
    // Queue thread, under the take lock: reading goes on at the mark of the last reset.
    void skipDropped();

    std::unique_ptr<DQNopState> nop_ = std::make_unique<DQNopState>();
    std::unique_ptr<DQTransferringState> transferring_ = std::make_unique<DQTransferringState>();
    std::unique_ptr<DQBlockingState> blocking_ = std::make_unique<DQBlockingState>();
    std::unique_ptr<DQBockingTimeoutReachedState> timeout_ = std::make_unique<DQBockingTimeoutReachedState>();
    std::unique_ptr<DQWaitingState> waiting_ = std::make_unique<DQWaitingState>();

    ByteSegmentChain chain_;

    // Producer side, positions in the chain: the end of the last whole push, the end of the
    // handed-over bytes, and where a reset dropped everything before.
    alignas(64) std::atomic<uint64_t> published_{0};
    std::atomic<uint64_t> handedOver_{0};
    std::atomic<uint64_t> droppedBefore_{0};

    // Queue thread side: the end of the last unit taken, the unit in transfer.
    alignas(64) std::atomic<uint64_t> taken_{0};
    std::atomic<bool> unitOpen_{false};
    uint64_t unitStart_ = 0;
    uint64_t unitEnd_ = 0;
    uint32_t unitResetCount_ = 0;

    // Guards a take against a reset: each sees the other whole.
    alignas(64) std::mutex takeLock_;
    std::atomic<uint32_t> resetCount_{0};
    // Where a reset wants the next take to start reading; taken with the lock.
    std::optional<ByteSegmentChain::Mark> skip_;

    std::atomic<IfDataQueueState*> currentState_{nullptr};
    std::atomic<bool> stopRequested_{false};
    IfDataQueueConsumer* consumer_ = nullptr;
    // Posted by the queue thread when its loop has started and when it has ended.
    Semaphore ready_;
};

} // namespace uni
