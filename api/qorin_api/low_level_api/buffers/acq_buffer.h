#pragma once

#include "uni/reserved_bytes.h"

#include <cstdint>

// One acquisition buffer of a board, by buffer select. The buffer keeps the geometry words
// "BlockCount" and "BlockSize" (a block is block size scans); the DMA set-up multiplies them
// with the scan size. No locks: the driver writes the memory while the board's DMA is open.
class IfAcqBuffer {
public:
    virtual ~IfAcqBuffer() = default;

    // Releases the memory (or empties the view) and clears size, block count and block size.
    virtual void reset() = 0;
    // Memory of `size` bytes, or null.
    virtual void* allocate(uint32_t size) = 0;
    virtual void freeIfSizeDiffers(uint32_t size) = 0;
    virtual void free() = 0;
    // Null when the buffer has no memory.
    virtual void* data() = 0;
    virtual uint32_t size() = 0;
    virtual uint32_t getBlockCount() = 0;
    virtual uint32_t getBlockSize() = 0;
    virtual void setBlockCount(uint32_t count) = 0;
    virtual void setBlockSize(uint32_t size) = 0;
};

// Page-aligned memory of the process that the driver fills by DMA (boards of the QORIN
// family, and every board in simulation).
class AcqBuffer : public IfAcqBuffer {
public:
    AcqBuffer() = default;
    AcqBuffer(const AcqBuffer&) = delete;
    AcqBuffer& operator=(const AcqBuffer&) = delete;

    void reset() override;
    // A buffer that has memory answers it unchanged, whatever its size: a new size takes
    // effect only after the memory was released.
    void* allocate(uint32_t size) override;
    void freeIfSizeDiffers(uint32_t size) override;
    void free() override;
    void* data() override { return memory_.data(); }
    uint32_t size() override { return size_; }
    uint32_t getBlockCount() override { return blockCount_; }
    uint32_t getBlockSize() override { return blockSize_; }
    void setBlockCount(uint32_t count) override { blockCount_ = count; }
    void setBlockSize(uint32_t size) override { blockSize_ = size; }

private:
    uni::ReservedBytes memory_;
    uint32_t size_ = 0;
    uint32_t blockCount_ = 0;
    uint32_t blockSize_ = 0;
};
