/*
 * Keeps a stream's memory description in step with its owner: own memory is held by own_ and
 * released here, while external memory is only pointed to.
 */
#include "qorin_api/low_level_api/buffers/dma_buffer.h"

#include "qorin_api/low_level_api/buffers/qorin_dma_buffer.h"

namespace {

constexpr uint64_t kElementBytes = sizeof(uint32_t);

} // namespace

void DmaBuffer::clear()
{
    release();
    region_ = {};
    external_ = false;
}

void DmaBuffer::useExternal(uint32_t* memory, uint32_t count, uint32_t blocks)
{
    // Must come before external_ is set, because release skips external memory.
    release();
    region_ = {memory, count, blocks};
    external_ = true;
}

uint64_t DmaBuffer::byteSize() const
{
    // Widening the first factor makes the whole product 64-bit.
    return uint64_t {region_.count} * region_.blocks * kElementBytes;
}

uint32_t* DmaBuffer::end() const
{
    return data() + uint64_t {region_.count} * region_.blocks;
}

void DmaBuffer::resize(uint32_t count, uint32_t blocks)
{
    // A null external pointer does not count as allocated, so resize then goes on to own memory.
    if (isAllocated() && (external_ || (count == region_.count && blocks == region_.blocks)))
        return;
    release();
    external_ = false;
    own_ = qorin_dma_buffer::allocate(uint64_t {count} * blocks * kElementBytes);
    region_.memory = own_.data();
    region_.count = count;
    region_.blocks = blocks;
}

void DmaBuffer::release()
{
    if (isAllocated() && !external_) {
        own_.release();
        region_.memory = nullptr;
    }
}
