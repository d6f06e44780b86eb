#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace uni {

// A stream of bytes in fixed-size, page-aligned segments, written by one thread and read by
// another: the writer appends at its end while the reader reads an earlier part, and neither
// storage moves under the other. Positions count the bytes since the last clear.
//
// Each segment is a mapping of its own: a segment given back to the system leaves the
// process's memory at once, whatever the allocator keeps.
//
// The writer owns reserve, append, writeEnd and writeMark; the reader owns the rest, and reads
// only bytes whose position the writer has published to it by other means (the data queue's
// release stores). clear runs while neither side is active; heldBytes may be asked by any
// thread.
class ByteSegmentChain {
public:
    static constexpr uint32_t kSegmentBytes = 1u << 20;

    struct Segment;
    struct Run {
        const uint8_t* data;
        uint32_t length;
    };
    // A write position, with the segment it lies in.
    struct Mark {
        Segment* segment;
        uint64_t position;
    };

    ByteSegmentChain();
    ~ByteSegmentChain();
    ByteSegmentChain(const ByteSegmentChain&) = delete;
    ByteSegmentChain& operator=(const ByteSegmentChain&) = delete;

    // Writer. Makes room for length more bytes, so that appending them cannot fail; throws
    // std::bad_alloc when a segment cannot be had, with nothing appended.
    void reserve(size_t length);
    void append(const uint8_t* bytes, size_t length);
    uint64_t writeEnd() const;
    // Where the next byte goes: the reader may skip to it, past everything not read yet.
    Mark writeMark() const;

    // Reader.
    uint64_t readPosition() const { return readPosition_; }
    // The contiguous bytes from the read position up to end (at most to the end of their
    // segment).
    Run readable(uint64_t end);
    void advanceRead(uint32_t count);
    // Copies count bytes from position, which lies between the first segment still held and
    // the read end, into out; false past what is held.
    bool peek(uint64_t position, void* out, uint32_t count) const;
    // Gives back the segments wholly behind the read position that the writer has left.
    void recycleBehind();
    // Continues reading at a write mark, giving back every segment before its own.
    void skipTo(const Mark& mark);
    // Frees the segments given back beyond keep, which stay for the writer's next ones.
    void releaseSpare(size_t keep);

    // The memory of every segment the chain holds: written, given back or kept for writing.
    size_t heldBytes() const { return segments_.load(std::memory_order_relaxed) * size_t {kSegmentBytes}; }

    // Both sides idle: one empty segment remains, every other one is freed.
    void clear();

private:
    Segment* newSegment(uint64_t start);
    void recycle(Segment* segment);
    void release(Segment* segment);

    // Writer side.
    Segment* tail_ = nullptr;
    uint32_t tailUsed_ = 0;
    std::vector<Segment*> spare_;

    // Reader side, on a line of its own: the writer appends beside it all the time.
    alignas(64) Segment* head_ = nullptr;
    Segment* cursor_ = nullptr;
    uint64_t readPosition_ = 0;

    alignas(64) std::mutex poolLock_;
    std::vector<Segment*> pool_;

    std::atomic<size_t> segments_{0};
};

} // namespace uni
