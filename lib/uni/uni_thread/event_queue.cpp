#include "uni/uni_thread/event_queue.h"

#include "uni/uni_result.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace uni {
namespace {

// Without an end, as long as it takes; with one, tried again each millisecond until then. The
// consumer may hold the queue for a whole event, so the wait can be long; a timed lock of the
// standard library's would do it too, but the thread checker does not see such a lock taken.
bool lockBy(std::unique_lock<std::mutex>& lock, const std::optional<std::chrono::steady_clock::time_point>& end)
{
    if (!end) {
        lock.lock();
        return true;
    }
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= *end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

EventQueue::~EventQueue()
{
    clear();
    if (readyDescriptor_ != -1)
        ::close(readyDescriptor_);
}

void EventQueue::checkPayload(const void* data, int32_t length)
{
    if (length < 0 || (length > 0 && data == nullptr))
        throw std::invalid_argument("EventQueue: invalid payload");
}

void EventQueue::enqueue(int32_t eventId, uint64_t ticket, const void* data, int32_t length)
{
    checkPayload(data, length);
    // Stored first, announced last: a payload that cannot be stored takes its entry back.
    entries_.push_back({eventId, ticket != 0, static_cast<uint32_t>(length), ticket, std::nullopt, {}});
    try {
        payload_.push(static_cast<uint32_t>(length), data);
    } catch (...) {
        entries_.pop_back();
        throw;
    }
    arrivals_.post();
    announceReady();
}

void EventQueue::post(int32_t eventId, const void* data, int32_t length)
{
    std::lock_guard lock(queueLock_);
    enqueue(eventId, 0, data, length);
}

void EventQueue::postLatest(int32_t group, int32_t eventId, const void* data, int32_t length)
{
    checkPayload(data, length);
    // Everything that allocates comes first, so that a failure leaves the queue as it was.
    const auto* bytes = static_cast<const uint8_t*>(data);
    Entries fresh;
    fresh.push_back({eventId, false, static_cast<uint32_t>(length), 0, group,
                     std::vector<uint8_t>(bytes, bytes + length)});
    std::lock_guard lock(queueLock_);
    auto waiting = waitingOfGroup_.find(group);
    const bool replaces = waiting != waitingOfGroup_.end();
    if (replaces)
        entries_.erase(waiting->second);
    else
        waiting = waitingOfGroup_.emplace(group, fresh.begin()).first;
    entries_.splice(entries_.end(), fresh);
    waiting->second = std::prev(entries_.end());
    // The unit of the one it replaces stands for it.
    if (!replaces) {
        arrivals_.post();
        announceReady();
    }
}

int32_t EventQueue::send(int32_t eventId, const void* data, int32_t length)
{
    return sendUntil(eventId, data, length, std::nullopt);
}

int32_t EventQueue::send(int32_t eventId, const void* data, int32_t length, std::chrono::milliseconds limit)
{
    return sendUntil(eventId, data, length, Clock::now() + limit);
}

int32_t EventQueue::sendUntil(int32_t eventId, const void* data, int32_t length,
                              const std::optional<Clock::time_point>& end)
{
    std::unique_lock turn(sendTurn_, std::defer_lock);
    if (!lockBy(turn, end))
        return kUniTimeout;
    uint64_t ticket = 0;
    {
        std::unique_lock lock(queueLock_, std::defer_lock);
        if (!lockBy(lock, end))
            return kUniTimeout;
        ticket = lastTicket_ + 1;
        enqueue(eventId, ticket, data, length);
        lastTicket_ = ticket;
    }
    std::unique_lock reply(replyLock_);
    const auto answered = [&] { return answeredTicket_ >= ticket; };
    if (!end)
        replied_.wait(reply, answered);
    else if (!replied_.wait_until(reply, *end, answered))
        return kUniTimeout;
    return replyResult_;
}

void EventQueue::answer(uint64_t ticket, int32_t result)
{
    {
        std::lock_guard reply(replyLock_);
        answeredTicket_ = ticket;
        replyResult_ = result;
    }
    replied_.notify_all();
}

int32_t EventQueue::wait(int32_t& eventId, uint32_t& length, int32_t timeout)
{
    int32_t taken;
    if (timeout == -1)
        taken = arrivals_.wait();
    else if (timeout == 0)
        taken = arrivals_.tryWait();
    else
        taken = arrivals_.waitFor(timeout);

    queueLock_.lock();
    // A unit can outlive a clear that could not drain it: treat it as no event.
    if (taken != 0 || entries_.empty()) {
        current_ = {};
        queueLock_.unlock();
        return kUniTimeout;
    }
    takeReady();
    const Entry& oldest = entries_.front();
    current_ = {oldest.eventId, oldest.synchronous, oldest.payloadLength, oldest.ticket};
    holding_ = true;
    eventId = oldest.eventId;
    length = oldest.payloadLength;
    return oldest.synchronous ? 1 : 0;
}

int32_t EventQueue::readData(void* buffer, uint32_t maximum)
{
    if (current_.remaining == 0)
        return kUniEndOfStream;
    const Entry& entry = entries_.front();
    if (entry.group) {
        const uint32_t copied = std::min(maximum, current_.remaining);
        std::memcpy(buffer, entry.ownPayload.data() + (entry.payloadLength - current_.remaining), copied);
        current_.remaining -= copied;
        return static_cast<int32_t>(copied);
    }
    const uint32_t stored = payload_.size();
    payload_.pop(std::min(maximum, current_.remaining), buffer);
    const uint32_t copied = stored - payload_.size();
    current_.remaining -= copied;
    return static_cast<int32_t>(copied);
}

void EventQueue::complete(int32_t result)
{
    if (!holding_)
        throw std::logic_error("EventQueue: complete without a successful wait");
    if (current_.synchronous)
        answer(current_.ticket, result);
    const Entry& done = entries_.front();
    if (done.group)
        waitingOfGroup_.erase(*done.group);
    else
        payload_.pop(current_.remaining, nullptr);
    entries_.pop_front();
    current_ = {};
    holding_ = false;
    queueLock_.unlock();
}

void EventQueue::clear()
{
    std::lock_guard lock(queueLock_);
    arrivals_.drain();
    for (const Entry& e : entries_) {
        if (e.synchronous)
            answer(e.ticket, kUniNotReady);
    }
    entries_.clear();
    payload_.clear();
    waitingOfGroup_.clear();
    current_ = {};
    takeReady();
}

int EventQueue::readyDescriptor()
{
    std::lock_guard lock(queueLock_);
    if (readyDescriptor_ == -1) {
        // The events queued before it count as well.
        readyDescriptor_ = ::eventfd(entries_.empty() ? 0 : 1, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    return readyDescriptor_;
}

void EventQueue::announceReady()
{
    // Only the first of the waiting events writes: the consumer takes every one behind it in the
    // same wake, and a write for each would wake it again for what it is taking.
    if (readyDescriptor_ == -1 || entries_.size() != 1)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(readyDescriptor_, &one, sizeof one);
}

void EventQueue::takeReady()
{
    // Readable until the last waiting event is taken; the read empties the counter.
    if (readyDescriptor_ == -1 || entries_.size() > 1)
        return;
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(readyDescriptor_, &count, sizeof count);
}

} // namespace uni
