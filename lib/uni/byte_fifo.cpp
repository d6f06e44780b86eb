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
    if (chunks_.empty())
        addChunk(n);
    const auto* from = static_cast<const uint8_t*>(data);
    for (;;) {
        Chunk& last = chunks_.back();
        const uint32_t take = std::min(n, last.freeSpace());
        if (take != 0) {
            std::memcpy(last.storage.get() + last.write, from, take);
            last.write += take;
            from += take;
            total_ += take;
            if (take == n)
                return;
            n -= take;
        }
        addChunk(n);
    }
}

void ByteFifo::addChunk(uint32_t need)
{
    if (!chunks_.empty())
        need -= std::min(need, chunks_.back().freeSpace());
    while (need > chunkSize_ && chunkSize_ <= UINT32_MAX / 2)
        chunkSize_ *= 2;
    chunkSize_ = std::max(chunkSize_, need);
    chunks_.emplace_back(chunkSize_);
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

void ByteFifo::clear()
{
    chunks_.clear();
    chunkSize_ = kInitialChunkSize;
    total_ = 0;
}

} // namespace uni
