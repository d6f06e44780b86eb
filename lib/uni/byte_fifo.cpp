#include "uni/byte_fifo.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace uni {

void ByteFifo::push(uint32_t n, const void* data)
{
    if (n == 0)
        return;
    if (n > UINT32_MAX - total_)
        throw std::length_error("ByteFifo: more than 4 GiB stored");
    // The chunk for what the last one cannot take is made before anything is copied, so that
    // a push that cannot get memory stores nothing and leaves the chunk size alone.
    const uint32_t room = chunks_.empty() ? 0 : chunks_.back().freeSpace();
    std::list<Chunk> spill;
    uint32_t grownSize = chunkSize_;
    if (n > room) {
        grownSize = grownChunkSize(n - room);
        spill.emplace_back(grownSize);
    }
    const auto* from = static_cast<const uint8_t*>(data);
    const uint32_t intoLast = std::min(n, room);
    if (intoLast != 0) {
        Chunk& last = chunks_.back();
        std::memcpy(last.storage.get() + last.write, from, intoLast);
        last.write += intoLast;
    }
    if (!spill.empty()) {
        Chunk& next = spill.front();
        next.write = n - intoLast;
        std::memcpy(next.storage.get(), from + intoLast, next.write);
        chunks_.splice(chunks_.end(), spill);
        chunkSize_ = grownSize;
    }
    total_ += n;
}

uint32_t ByteFifo::grownChunkSize(uint32_t need) const
{
    uint32_t size = chunkSize_;
    while (need > size && size <= UINT32_MAX / 2)
        size *= 2;
    return std::max(size, need);
}

void ByteFifo::pop(uint32_t n, void* destination)
{
    auto* to = static_cast<uint8_t*>(destination);
    while (n > 0 && !chunks_.empty()) {
        Chunk& first = chunks_.front();
        const uint32_t take = std::min(n, first.write - first.read);
        if (take == 0) {
            if (first.read == first.capacity)
                chunks_.pop_front();
            return;
        }
        if (to != nullptr) {
            std::memcpy(to, first.storage.get() + first.read, take);
            to += take;
        }
        first.read += take;
        total_ -= take;
        n -= take;
        if (first.read == first.capacity)
            chunks_.pop_front();
    }
}

std::span<const uint8_t> ByteFifo::front() const
{
    // Every chunk but the last is full, and a chunk read to its end is gone: the first one
    // holds the oldest bytes whenever any are stored.
    if (total_ == 0)
        return {};
    const Chunk& first = chunks_.front();
    return {first.storage.get() + first.read, first.write - first.read};
}

void ByteFifo::clear()
{
    chunks_.clear();
    chunkSize_ = kInitialChunkSize;
    total_ = 0;
}

} // namespace uni
