#pragma once

#include "uni/uni_osal/byte_storage.h"
#include "uni/uni_osal/data_queue_consumer.h"
#include "uni/uni_osal/data_queue_states.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace uni {

// Moves byte blocks from one producer thread to a consumer on a thread of its own
// ("Data_Queue"), so that a slow consumer never blocks the producer. The producer appends to
// the fill buffer; the queue thread hands the send buffer to the consumer and takes the fill
// buffer's bytes as soon as the send buffer has drained.
//
// push, flush, reset, fillSize, isBlocking, isRunning, startQueue and stopQueue belong to the
// one producer thread; the queue does not serialise several producers.
class DataQueue : private Thread {
public:
    struct BufferRecord {
        ByteStorage data;
        uint32_t used = 0;
        std::atomic<bool> empty{true};
    };

    DataQueue();
    ~DataQueue() override;

    // 0, -4 without a consumer, -2 when it is not ready. Bytes of an earlier run are dropped.
    int32_t startQueue(IfDataQueueConsumer* consumer);
    // Ends the queue thread and drops the bytes not yet handed over.
    void stopQueue();
    // The block's length, -2 when the queue does not run, -5 when the block does not fit
    // (a buffer holds at most 4 GiB).
    int32_t push(const std::vector<uint8_t>& block);
    // One block gathered from several ranges, appended without gaps in the given order.
    struct ByteRange {
        const uint8_t* data;
        uint32_t length;
    };
    int32_t pushRanges(std::initializer_list<ByteRange> ranges);
    // Waits (polling every 100 ms) until the send buffer is empty, then pushes an empty block.
    int32_t flush();
    // Empties both buffers; bytes the queue thread has already taken still go out.
    void reset();

    bool isRunning() const;
    bool isBlocking();
    uint32_t fillSize();
    void setBlockingTimeout(uint32_t milliseconds);
    uint32_t blockingTimeout();

    // For the states and derived queues.
    IfDataQueueConsumer* consumer() const { return consumer_; }
    IfDataQueueState* currentState() const { return currentState_.load(); }
    BufferRecord& fillBuffer();
    BufferRecord& sendBuffer();
    bool isFillBufferEmpty();
    bool isSendBufferEmpty();
    bool isAnyBufferEmpty();
    // Whether a take would find bytes: the send buffer holds some, or the fill buffer does
    // and no push is copying into it.
    bool hasBytesToTake();
    void swapBuffers();
    // The caller holds the buffer lock or owns the record alone.
    static void appendToBuffer(BufferRecord& buffer, uint32_t length, const uint8_t* bytes);
    // Queue thread: puts the send buffer's bytes (after taking the fill buffer's bytes into it
    // when it is empty) into destination at offset and empties it; returns their count.
    // Destination may grow, and with offset 0 it receives the buffer's storage: only its first
    // count bytes are meaningful then.
    uint32_t takeSendBuffer(ByteStorage& destination, uint32_t offset);
    void resetBuffers(bool resetStates);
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

    std::unique_ptr<DQNopState> nop_ = std::make_unique<DQNopState>();
    std::unique_ptr<DQTransferringState> transferring_ = std::make_unique<DQTransferringState>();
    std::unique_ptr<DQBlockingState> blocking_ = std::make_unique<DQBlockingState>();
    std::unique_ptr<DQBockingTimeoutReachedState> timeout_ = std::make_unique<DQBockingTimeoutReachedState>();
    std::unique_ptr<DQWaitingState> waiting_ = std::make_unique<DQWaitingState>();

    BufferRecord& fillRecord() { return buffers_[fillIndex_]; }
    BufferRecord& sendRecord() { return buffers_[1 - fillIndex_]; }

    // Guards the swap, appending_, reset and the take of the send buffer. The index and the
    // flags are read without it: a stale answer only delays a step, the take decides under
    // the lock.
    std::mutex bufferLock_;
    std::atomic<int32_t> fillIndex_{0};
    // The producer copies into the fill buffer without the lock; meanwhile the queue thread
    // leaves that buffer alone, and the producer itself moves it over when the copy is done.
    std::atomic<bool> appending_{false};
    std::array<BufferRecord, 2> buffers_;

    std::atomic<IfDataQueueState*> currentState_{nullptr};
    std::atomic<bool> stopRequested_{false};
    IfDataQueueConsumer* consumer_ = nullptr;
    // Posted by the queue thread when its loop has started and when it has ended.
    Semaphore ready_;
};

} // namespace uni
