#pragma once

#include "qorin_api/low_level_api/buffers/acq_buffer.h"

#include <memory>

// A read-only view of the second family's driver buffer, mapped shared from the board's
// device file: the data are read where the driver writes them. Only the view's size
// changes; the mapping lasts as long as the buffer, and the process's forked children have
// none of it.
class MMAPBuffer : public IfAcqBuffer {
public:
    // Maps `length` bytes of the device `descriptor` (not owned) from offset 0; empty when
    // the device refuses the mapping.
    static std::shared_ptr<MMAPBuffer> map(int descriptor, uint32_t length);

    ~MMAPBuffer() override;
    MMAPBuffer(const MMAPBuffer&) = delete;
    MMAPBuffer& operator=(const MMAPBuffer&) = delete;

    void reset() override;
    // Null, with the view unchanged, for more than the mapped length.
    void* allocate(uint32_t size) override;
    // Both empty the view; nothing is unmapped.
    void freeIfSizeDiffers(uint32_t) override { free(); }
    void free() override;
    // The view is read-only: the pointer is mutable only to fit the common interface.
    void* data() override { return const_cast<void*>(viewStart_); }
    uint32_t size() override { return size_; }
    uint32_t getBlockCount() override { return blockCount_; }
    uint32_t getBlockSize() override { return blockSize_; }
    void setBlockCount(uint32_t count) override { blockCount_ = count; }
    void setBlockSize(uint32_t size) override { blockSize_ = size; }

private:
    MMAPBuffer(const void* mapping, uint32_t length);

    const void* viewStart_;
    uint32_t size_ = 0;
    uint32_t blockCount_ = 0;
    uint32_t blockSize_ = 0;
    const void* mapping_;
    uint32_t mappedLength_;
};
