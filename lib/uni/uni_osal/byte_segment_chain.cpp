/*
 * Keeps a byte stream as a linked list of segments that runs from head_ over cursor_ to tail_. The
 * writer fills tail_ and links a spare segment behind it when more bytes come; the reader moves
 * cursor_ along and puts the segments it has left into pool_, where newSegment finds them for the
 * writer. poolLock_ covers pool_ alone: otherwise the two sides meet at a segment's next pointer,
 * stored with release and loaded with acquire.
 */
#include "uni/uni_osal/byte_segment_chain.h"

#include "uni/reserved_bytes.h"

#include <algorithm>
#include <cstring>

namespace uni {

struct ByteSegmentChain::Segment {
    // Left out of the children the process forks: the queue keeps writing its segments.
    ReservedBytes room {kSegmentBytes, ReservedSharing::notInChildren};
    // Members are initialised in declaration order, so room has to stay above this one.
    uint8_t* const bytes = room.data();
    uint64_t start = 0;
    // Set by the writer once it has moved on; the reader follows it.
    std::atomic<Segment*> next {nullptr};
};

ByteSegmentChain::ByteSegmentChain() : tail_(new Segment), segments_(1)
{
    head_ = cursor_ = tail_;
}

ByteSegmentChain::~ByteSegmentChain()
{
    // A segment is in the list, in pool_ or in spare_, never in two of them, so the three loops
    // free each one once.
    for (Segment* segment = head_; segment != nullptr;) {
        Segment* next = segment->next.load();
        release(segment);
        segment = next;
    }
    for (Segment* segment : pool_)
        release(segment);
    for (Segment* segment : spare_)
        release(segment);
}

void ByteSegmentChain::release(Segment* segment)
{
    delete segment;
    segments_.fetch_sub(1, std::memory_order_relaxed);
}

ByteSegmentChain::Segment* ByteSegmentChain::newSegment(uint64_t start)
{
    Segment* segment = nullptr;
    {
        std::lock_guard lock(poolLock_);
        if (!pool_.empty()) {
            segment = pool_.back();
            pool_.pop_back();
        }
    }
    // Allocated after the lock is dropped, so that a recycling reader does not wait for it.
    if (segment == nullptr) {
        segment = new Segment;
        segments_.fetch_add(1, std::memory_order_relaxed);
    }
    // A pooled segment still carries the start and link of its last use; a stale link would lead
    // the reader past the tail.
    segment->start = start;
    segment->next.store(nullptr, std::memory_order_relaxed);
    return segment;
}

void ByteSegmentChain::recycle(Segment* segment)
{
    std::lock_guard lock(poolLock_);
    pool_.push_back(segment);
}

void ByteSegmentChain::reserve(size_t length)
{
    // With tailUsed_ at 1,048,000 the tail has 576 bytes left, so a length of 2,000 needs one
    // spare segment.
    uint64_t room = uint64_t {kSegmentBytes - tailUsed_} + uint64_t {kSegmentBytes} * spare_.size();
    while (room < length) {
        // Grown first: push_back then cannot throw and lose the segment newSegment has just
        // returned.
        spare_.reserve(spare_.size() + 1);
        spare_.push_back(newSegment(0));
        room += kSegmentBytes;
    }
}

void ByteSegmentChain::append(const uint8_t* bytes, size_t length)
{
    reserve(length);
    while (length > 0) {
        // A full tail is left only when another byte follows, so it may stay full without a
        // successor. reserve has made sure that spare_ is not empty here.
        if (tailUsed_ == kSegmentBytes) {
            Segment* next = spare_.back();
            spare_.pop_back();
            // writeEnd still refers to the old tail, so this comes before tail_ changes; it also
            // comes before the release store, so a reader following the link sees the right start.
            next->start = writeEnd();
            tail_->next.store(next, std::memory_order_release);
            tail_ = next;
            tailUsed_ = 0;
        }
        const auto count = static_cast<uint32_t>(std::min<size_t>(length, kSegmentBytes - tailUsed_));
        // Through the cache: the reader takes these bytes moments later, and a segment it has
        // given back is written again while it is still cached.
        std::memcpy(tail_->bytes + tailUsed_, bytes, count);
        tailUsed_ += count;
        bytes += count;
        length -= count;
    }
}

uint64_t ByteSegmentChain::writeEnd() const
{
    return tail_->start + tailUsed_;
}

ByteSegmentChain::Mark ByteSegmentChain::writeMark() const
{
    return {tail_, writeEnd()};
}

ByteSegmentChain::Run ByteSegmentChain::readable(uint64_t end)
{
    // A read position at a segment's end belongs to the next segment. While the writer has not
    // linked one, nothing is readable and cursor_ stays.
    while (readPosition_ == cursor_->start + kSegmentBytes) {
        Segment* next = cursor_->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return {nullptr, 0};
        cursor_ = next;
    }
    // With the segment's start at 1,048,576, the read position at 1,048,600 and end at 1,050,000,
    // the run begins at offset 24 and is 1,400 bytes long.
    const uint64_t stop = std::min(end, cursor_->start + kSegmentBytes);
    if (stop <= readPosition_)
        return {nullptr, 0};
    return {cursor_->bytes + (readPosition_ - cursor_->start), static_cast<uint32_t>(stop - readPosition_)};
}

void ByteSegmentChain::advanceRead(uint32_t count)
{
    readPosition_ += count;
}

bool ByteSegmentChain::peek(uint64_t position, void* out, uint32_t count) const
{
    auto* to = static_cast<uint8_t*>(out);
    // Starts at head_, not cursor_, so bytes already read can be copied until their segment is
    // recycled. A copy that crosses a boundary goes on at the next segment's start.
    for (const Segment* segment = head_; segment != nullptr && count > 0;
         segment = segment->next.load(std::memory_order_acquire)) {
        const uint64_t end = segment->start + kSegmentBytes;
        if (position < segment->start || position >= end)
            continue;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, end - position));
        std::memcpy(to, segment->bytes + (position - segment->start), n);
        to += n;
        position += n;
        count -= n;
    }
    return count == 0;
}

void ByteSegmentChain::recycleBehind()
{
    // Without this step a segment read to its end would remain cursor_ and be held on to. With no
    // successor it is still the writer's tail and must stay.
    if (readPosition_ == cursor_->start + kSegmentBytes) {
        if (Segment* next = cursor_->next.load(std::memory_order_acquire))
            cursor_ = next;
    }
    while (head_ != cursor_) {
        // Read before recycling: once in the pool, the segment may be taken by the writer, which
        // clears its link.
        Segment* next = head_->next.load(std::memory_order_acquire);
        recycle(head_);
        head_ = next;
    }
}

void ByteSegmentChain::skipTo(const Mark& mark)
{
    // The mark's segment must be head_ or lie behind it, as the walk ends only there.
    while (head_ != mark.segment) {
        Segment* next = head_->next.load(std::memory_order_acquire);
        recycle(head_);
        head_ = next;
    }
    cursor_ = mark.segment;
    readPosition_ = mark.position;
}

void ByteSegmentChain::releaseSpare(size_t keep)
{
    for (;;) {
        Segment* surplus = nullptr;
        {
            std::lock_guard lock(poolLock_);
            if (pool_.size() <= keep)
                return;
            surplus = pool_.back();
            pool_.pop_back();
        }
        // Unmapped outside the lock: the writer may want a segment meanwhile.
        release(surplus);
    }
}

void ByteSegmentChain::clear()
{
    // Starts behind head_, the one segment that is kept; tail_ and cursor_ may be freed here and
    // are pointed back at head_ below.
    for (Segment* segment = head_->next.load(); segment != nullptr;) {
        Segment* next = segment->next.load();
        release(segment);
        segment = next;
    }
    {
        std::lock_guard lock(poolLock_);
        for (Segment* segment : pool_)
            release(segment);
        pool_.clear();
    }
    for (Segment* segment : spare_)
        release(segment);
    spare_.clear();
    head_->start = 0;
    head_->next.store(nullptr);
    cursor_ = tail_ = head_;
    tailUsed_ = 0;
    readPosition_ = 0;
}

} // namespace uni
