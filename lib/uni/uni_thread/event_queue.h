#pragma once

#include "uni/byte_fifo.h"
#include "uni/non_copyable.h"
#include "uni/uni_thread/semaphore.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace uni {

// Hands numbered events with a copied payload from any number of threads to one consumer.
//
// Consumer protocol: wait -> any number of readData -> complete, repeated. The queue lock is
// held from a successful wait until complete, so producers block meanwhile: the consumer must
// not post or send to its own queue while it handles an event.
class EventQueue : private NonCopyable {
public:
    EventQueue() = default;
    ~EventQueue();

    // Fire and forget. A negative length, or a null payload with a length, throws
    // std::invalid_argument; a payload that cannot be stored throws and queues nothing.
    void post(int32_t eventId, const void* data, int32_t length);
    // Waits for the consumer's complete and returns its result. Senders take turns: the queue
    // has one reply slot.
    int32_t send(int32_t eventId, const void* data, int32_t length);

    // timeout -1 waits without limit, 0 polls, otherwise milliseconds. Returns 1 for a sent
    // event, 0 for a posted one, -8 when none came (the out arguments are then untouched).
    int32_t wait(int32_t& eventId, uint32_t& length, int32_t timeout);
    // Payload bytes of the current event: the count copied, or -14 when none are left.
    int32_t readData(void* buffer, uint32_t maximum);
    // Ends the current event: hands result to its sender and drops its unread payload.
    // Without a successful wait before it throws std::logic_error.
    void complete(int32_t result);

    // Drops every queued event; a sender whose event is dropped gets -2. Not for use between
    // wait and complete.
    void clear();

private:
    struct Entry {
        int32_t eventId;
        bool synchronous;
        uint32_t payloadLength;
    };
    struct Current {
        int32_t eventId = 0;
        bool synchronous = false;
        uint32_t remaining = 0;
    };

    void enqueue(int32_t eventId, bool synchronous, const void* data, int32_t length);

    Semaphore arrivals_;
    // Lock order: sendTurn_ before queueLock_.
    std::mutex sendTurn_;
    std::mutex queueLock_;
    std::deque<Entry> entries_;
    ByteFifo payload_;
    Semaphore replies_;
    std::atomic<int32_t> replyResult_{0};
    // Consumer side only, or under queueLock_.
    Current current_;
    bool holding_ = false;
};

} // namespace uni
