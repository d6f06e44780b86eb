#pragma once

#include "uni/byte_fifo.h"
#include "uni/non_copyable.h"
#include "uni/uni_thread/semaphore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace uni {

// Hands numbered events with a copied payload from any number of threads to one consumer.
//
// Consumer protocol: wait -> any number of readData -> complete, repeated. The queue lock is
// held from a successful wait until complete, so producers block meanwhile: the consumer must
// not post or send to its own queue while it handles an event.
//
// The queue has no bound of its own: every event posted or sent waits until it is taken, so
// none that a producer counts on is lost. Producers of events that a peer can cause as fast as
// it sends requests bound them with postLatest.
class EventQueue : private NonCopyable {
public:
    EventQueue() = default;
    ~EventQueue();

    // Fire and forget. A negative length, or a null payload with a length, throws
    // std::invalid_argument; a payload that cannot be stored throws and queues nothing.
    void post(int32_t eventId, const void* data, int32_t length);
    // As post, for an event whose handler reads the newest state when it runs: at most one
    // event of the group waits. One of the group still waiting (not yet taken by a wait) is
    // dropped and this one queued behind every other, so that events a peer can cause as fast
    // as it sends hold one place each. A group is any number the producers of a queue agree on
    // (the first event id of the group, for one); an event that cannot be stored throws and
    // leaves the waiting one in its place.
    void postLatest(int32_t group, int32_t eventId, const void* data, int32_t length);
    // Waits for the consumer's complete and returns its result. Senders take turns: the queue
    // has one reply slot.
    int32_t send(int32_t eventId, const void* data, int32_t length);
    // As send, waiting at most limit in all (for the turn, the queue and the reply): -8 when the
    // consumer did not complete the event by then. An event queued in time stays queued and is
    // handled; its result then goes to nobody.
    int32_t send(int32_t eventId, const void* data, int32_t length, std::chrono::milliseconds limit);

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

    // A descriptor that polls readable exactly while an event waits that no wait has taken, so
    // that the consumer can wait for its events and its own descriptors (sockets) in one poll.
    // Made at the first call, for the queue's life; -1 when the system gives none. It is written
    // once as the queue takes its first waiting event, not for each: a consumer it wakes takes
    // every event waiting then, with wait, until none is left. Not for use between wait and
    // complete.
    int readyDescriptor();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        int32_t eventId;
        bool synchronous;
        uint32_t payloadLength;
        // A sent event's number, by which its sender knows its own reply; 0 for a posted one.
        uint64_t ticket;
        std::optional<int32_t> group;
        // A grouped event's payload, kept apart from the others' so that a newer one of its
        // group can take it out of the middle of the queue.
        std::vector<uint8_t> ownPayload;
    };
    using Entries = std::list<Entry>;
    struct Current {
        int32_t eventId = 0;
        bool synchronous = false;
        uint32_t remaining = 0;
        uint64_t ticket = 0;
    };

    static void checkPayload(const void* data, int32_t length);
    void enqueue(int32_t eventId, uint64_t ticket, const void* data, int32_t length);
    // The ready descriptor after an event was queued, and before one is taken or all are
    // dropped: readable while entries_ holds any (under queueLock_).
    void announceReady();
    void takeReady();
    // Sent events end in queue order: the reply of every ticket up to this one is given.
    void answer(uint64_t ticket, int32_t result);
    int32_t sendUntil(int32_t eventId, const void* data, int32_t length, const std::optional<Clock::time_point>& end);

    Semaphore arrivals_;
    // Lock order: sendTurn_ before queueLock_ before replyLock_.
    std::mutex sendTurn_;
    std::mutex queueLock_;
    Entries entries_;
    // The payload bytes of the events that are not grouped, in queue order.
    ByteFifo payload_;
    // The waiting event of each group.
    std::unordered_map<int32_t, Entries::iterator> waitingOfGroup_;
    uint64_t lastTicket_ = 0;  // under queueLock_
    std::mutex replyLock_;
    std::condition_variable replied_;
    uint64_t answeredTicket_ = 0;  // under replyLock_, as the result
    int32_t replyResult_ = 0;
    // Consumer side only, or under queueLock_.
    Current current_;
    bool holding_ = false;
    // Once made, its counter is non-zero exactly while an event waits; under queueLock_.
    int readyDescriptor_ = -1;
};

} // namespace uni
