#include "qorin_api/low_level_api/buffers/acq_buffer.h"

#include "qorin_api/low_level_api/buffers/qorin_dma_buffer.h"

AcqBuffer::~AcqBuffer()
{
    qorin_dma_buffer::deallocate(memory_);
}

void AcqBuffer::reset()
{
    free();
    blockCount_ = 0;
    blockSize_ = 0;
}

void* AcqBuffer::allocate(uint32_t size)
{
    if (memory_ != nullptr)
        return memory_;
    size_ = 0;
    memory_ = qorin_dma_buffer::allocate(size);
    if (memory_ != nullptr)
        size_ = size;
    return memory_;
}

void AcqBuffer::freeIfSizeDiffers(uint32_t size)
{
    if (memory_ != nullptr && size_ != size)
        free();
}

void AcqBuffer::free()
{
    if (memory_ == nullptr)
        return;
    qorin_dma_buffer::deallocate(memory_);
    memory_ = nullptr;
    size_ = 0;
}
