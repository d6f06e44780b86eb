#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>

namespace uni {

// Unbounded first-in, first-out store of bytes in a list of chunks. Not synchronised: the
// owner locks around it.
class ByteFifo {
public:
    ByteFifo() = default;

    // Stores nothing when it throws (std::bad_alloc, or std::length_error past 4 GiB).
    void push(uint32_t n, const void* data);
    // Removes up to n bytes from the front, copying them to destination unless it is null.
    void pop(uint32_t n, void* destination);
    // The oldest stored bytes that lie together, for a reader that takes them in place and then
    // pops what it took; empty when nothing is stored. A push leaves them where they are.
    std::span<const uint8_t> front() const;
    uint32_t size() const { return total_; }
    void clear();

    // Storage size given to every new chunk; it only grows, until clear.
    uint32_t chunkSize() const { return chunkSize_; }
    size_t chunkCount() const { return chunks_.size(); }

private:
    static constexpr uint32_t kInitialChunkSize = 128;

    struct Chunk {
        explicit Chunk(uint32_t size) : storage(std::make_unique<uint8_t[]>(size)), capacity(size) {}
        uint32_t freeSpace() const { return capacity - write; }
        std::unique_ptr<uint8_t[]> storage;
        uint32_t capacity;
        uint32_t write = 0;
        uint32_t read = 0;
    };

    // The chunk size in force once a chunk for need more bytes is made: doubled until it
    // holds them.
    uint32_t grownChunkSize(uint32_t need) const;

    uint32_t chunkSize_ = kInitialChunkSize;
    uint32_t total_ = 0;
    std::list<Chunk> chunks_;
};

} // namespace uni
