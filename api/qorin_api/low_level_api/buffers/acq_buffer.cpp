/*
 * Holds one piece of process memory together with its size and block geometry, where free drops
 * memory and size and only reset clears the geometry as well.
 */
#include "qorin_api/low_level_api/buffers/acq_buffer.h"

#include "qorin_api/low_level_api/buffers/qorin_dma_buffer.h"

void AcqBuffer::reset()
{
    free();
    blockCount_ = 0;
    blockSize_ = 0;
}

void* AcqBuffer::allocate(uint32_t size)
{
    if (!memory_.empty())
        return memory_.data();
    // Stays 0 when the allocation fails.
    size_ = 0;
    memory_ = qorin_dma_buffer::allocate(size);
    if (!memory_.empty())
        size_ = size;
    return memory_.data();
}

void AcqBuffer::freeIfSizeDiffers(uint32_t size)
{
    if (!memory_.empty() && size_ != size)
        free();
}

void AcqBuffer::free()
{
    memory_.release();
    size_ = 0;
}
