/*
 * Frames control messages and writes them to a stream socket that may take only part of them,
 * keeping the rest in a byte queue. A send first carries on the older queued bytes and then hands
 * over its own, and put goes to the socket only while the queue is empty, so the stream keeps the
 * order of the sends. The public calls take the mutex; put, keep, writeFront and fail rely on
 * their caller holding it. The first failed write is remembered and answered to later sends until
 * reset.
 */
#include "qorinet_api/server/src/message_send_queue.h"

#include "uni/api_support/monotonic_clock.h"

#include <climits>
#include <span>

namespace qorinet_api {

namespace {

// From this payload on a message's digest is computed while the peer takes the payload: below
// it the second write and the peer's second wake-up cost more than the overlap saves.
constexpr uint32_t kDigestWhileSendingFrom = 8192;

// A send's result that is neither bytes taken nor a connection without room for now.
bool isFailure(uni::UniResult sent)
{
    return sent < 0 && sent != uni::kUniTimeout && sent != uni::kUniInterrupted;
}

} // namespace

MessageSendQueue::MessageSendQueue(uni::Socket& socket, Clock clock)
    : socket_(socket)
    , clock_(clock != nullptr ? clock : &uni::monotonicMicroseconds)
{
}

int32_t MessageSendQueue::send(const uint8_t* payload, uint16_t command, uint32_t length)
{
    if (payload == nullptr && length > 0)
        return kQnNullArgument;
    // The result is length plus the overhead in an int32_t, so a longer payload is refused before
    // a byte of it is written.
    if (length > INT32_MAX - kMessageOverhead)
        return uni::kUniInvalidArgument;
    std::lock_guard<std::mutex> hold(lock_);
    if (failure_ != 0)
        return failure_;
    writeFront();
    if (length >= kDigestWhileSendingFrom) {
        QORINetMessageHeader header {};
        initHeader(&header, command, length);
        put(reinterpret_cast<const uint8_t*>(&header), sizeof header, payload, length);
        uint8_t digest[kDigestSize];
        computeDigest(digest, &header, payload, length);
        // If header and payload were queued in part, the digest queues behind them; if their write
        // failed, this call does nothing.
        put(digest, sizeof digest);
    } else {
        frameMessage(shortMessage_, payload, command, length);
        put(shortMessage_.data(), shortMessage_.size());
    }
    return failure_ != 0 ? failure_ : static_cast<int32_t>(length + kMessageOverhead);
}

size_t MessageSendQueue::writeQueued()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (failure_ == 0)
        writeFront();
    return queued_.size();
}

size_t MessageSendQueue::queued() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return queued_.size();
}

uint64_t MessageSendQueue::stalledUs() const
{
    std::lock_guard<std::mutex> hold(lock_);
    if (queued_.size() == 0)
        return 0;
    const uint64_t now = clock_();
    return now > stalledSinceUs_ ? now - stalledSinceUs_ : 0;
}

void MessageSendQueue::reset()
{
    std::lock_guard<std::mutex> hold(lock_);
    queued_.clear();
    failure_ = 0;
    stalledSinceUs_ = 0;
}

void MessageSendQueue::put(const uint8_t* first, size_t firstSize, const uint8_t* second, size_t secondSize)
{
    if (failure_ != 0)
        return;
    size_t taken = 0;
    if (queued_.size() == 0) {
        const uni::UniResult sent = socket_.sendSpread(first, firstSize, second, secondSize);
        if (isFailure(sent)) {
            fail(sent);
            return;
        }
        taken = sent > 0 ? static_cast<size_t>(sent) : 0;
    }
    if (taken < firstSize)
        keep(first + taken, firstSize - taken);
    // With firstSize 10 and secondSize 100, a socket that took 30 bytes leaves 80 of the second
    // part, from offset 20; one that took 4 leaves 6 of the first and all 100 of the second.
    const size_t takenOfSecond = taken > firstSize ? taken - firstSize : 0;
    if (takenOfSecond < secondSize)
        keep(second + takenOfSecond, secondSize - takenOfSecond);
}

void MessageSendQueue::keep(const uint8_t* bytes, size_t size)
{
    // Only the step from empty to holding bytes starts the stall time. Restarting it on each
    // append would let a busy sender hide a peer that takes nothing.
    if (queued_.size() == 0)
        stalledSinceUs_ = clock_();
    queued_.push(static_cast<uint32_t>(size), bytes);
}

void MessageSendQueue::writeFront()
{
    while (queued_.size() > 0) {
        const std::span<const uint8_t> oldest = queued_.front();
        const uni::UniResult sent = socket_.send(oldest.data(), oldest.size());
        if (isFailure(sent)) {
            fail(sent);
            return;
        }
        if (sent <= 0)
            return;
        queued_.pop(static_cast<uint32_t>(sent), nullptr);
        stalledSinceUs_ = clock_();
        // A part write means the connection is full for now; after a whole one the queue is asked
        // for its next bytes.
        if (static_cast<size_t>(sent) < oldest.size())
            return;
    }
    // The room grown for a long message is given back.
    queued_.clear();
}

void MessageSendQueue::fail(int32_t failure)
{
    failure_ = failure;
    queued_.clear();
}

} // namespace qorinet_api
